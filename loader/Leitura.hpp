// The loader: asks for the candidate file and turns it into candidates, parties and coalitions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Recusa.hpp"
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
    /// cannot be opened leaves the lists as they were; a malformed one is refused (getRecusa).
    Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    /// Loads, in the same way, a content held whole as that of the file named `arquivo`: for
    /// callers that load many contents in one process (tests, the fuzzer).
    Leitura(std::string_view arquivo, std::string_view conteudo,
            std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    /// Loads, in the same way, the file named `arquivo` open at `descritor`, which it does not
    /// own, read in blocks of `tamanhoDoBloco` bytes.
    Leitura(std::string_view arquivo, int descritor, std::size_t tamanhoDoBloco,
            std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;

    /// Why the file was refused: its first malformed line, a read that failed, the file changed
    /// while it was read, or a sum out of range. Nothing when it was loaded whole, or when none
    /// opened. The lists then hold what was made before the refusal, which is not to be reported.
    const std::optional<Recusa>& getRecusa() const { return recusa; }

    /// Writes on standard error the warnings about the file loaded, one line each; a refused
    /// file has none.
    void escreveAvisos() const;

  private:
    void le(int descritor, bool regular, std::size_t tamanhoDoBloco,
            std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    Arena registros;
    // The name of the file loaded, which the refusals and warnings give.
    std::string nomeDoArquivo;
    std::vector<std::string> avisos;
    std::optional<Recusa> recusa;
};

}  // namespace apurix
