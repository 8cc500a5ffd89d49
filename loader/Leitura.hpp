// The loader: asks for the candidate file and turns it into candidates, parties and coalitions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"

namespace apurix {

/// The records it makes, and their names, belong to it: the driver keeps it for the whole run.
class Leitura {
  public:
    /// Asks for the file name on the console and loads that file, appending its candidates in
    /// file order and the parties and coalitions they bring in order of creation. A file that
    /// cannot be opened leaves the lists as they were; a malformed one stops the program.
    Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    /// Loads, in the same way, a content held whole as that of the file named `arquivo`: for
    /// callers that load many contents in one process (tests, the fuzzer).
    Leitura(std::string_view arquivo, std::string_view conteudo,
            std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;

    /// Writes on standard error the warnings about the file loaded, one line each. The driver
    /// asks for them once it knows the file's figures in range, so that a file refused for a sum
    /// gets its refusal alone.
    void escreveAvisos() const;

    /// The name of the file loaded, as the messages give it; empty when none opened.
    const std::string& getNomeDoArquivo() const { return nomeDoArquivo; }

  private:
    Arena registros;
    std::string nomeDoArquivo;
    std::vector<std::string> avisos;
};

}  // namespace apurix
