// The loader: asks for the candidate file and turns it into candidates, parties and coalitions.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "loader/LeitorDeBlocos.hpp"
#include "loader/Recusa.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Descritor.hpp"
#include "plataforma/Mapeamento.hpp"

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

    /// How a regular file is taken in: read in blocks, as a pipe is, or mapped, its names then
    /// viewed where they lie. A file that cannot be mapped is read.
    enum class Modo { emBlocos, mapeado };

    /// Loads, in the same way, the file named `arquivo` open at `descritor`, which it does not
    /// own and which stays open as long as the load, in blocks of `tamanhoDoBloco` bytes.
    Leitura(std::string_view arquivo, int descritor, std::size_t tamanhoDoBloco,
            std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes, Modo modo = Modo::emBlocos);

    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;

    /// Why the file was refused: its first malformed line, a read that failed, the file changed
    /// while it was read, or a sum out of range. Nothing when it was loaded whole, or when none
    /// opened. The lists then hold what was made before the refusal, which is not to be reported.
    const std::optional<Recusa>& getRecusa() const { return recusa; }

    /// Writes on standard error the warnings about the file loaded, one line each; a refused
    /// file has none.
    void escreveAvisos() const;

    /// Before the report, for a file mapped: the names it shows of candidates, those of the
    /// elected (copied as their lines were read) and of `primeiros` and `maisVotados`, are copied
    /// apart from the file, which may still change, and the file is checked again to be the one
    /// loaded. The refusal when it is not; a file read has nothing to do. Parties keep copies of
    /// their names from the start, as the report shows every one.
    [[nodiscard]] std::optional<Recusa> separaDoArquivo(std::span<Candidato* const> primeiros,
                                                        std::span<Candidato* const> maisVotados);

  private:
    void le(int descritor, bool regular, std::size_t tamanhoDoBloco, Modo modo,
            std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);
    void carrega(LeitorDeBlocos& leitor, bool regular, std::vector<Candidato*>& listaCandidatos,
                 std::vector<Partido*>& listaPartidos, std::vector<Coligacao*>& listaColigacoes);

    // The file opened at the prompt, kept open while it is mapped.
    Descritor aberto;
    // The file mapped, its names viewed there by the records, and what checks it is unchanged.
    std::optional<Mapeamento> mapeamento;
    std::optional<LeitorDeBlocos> doMapeamento;
    Arena registros;
    // The name of the file loaded, which the refusals and warnings give.
    std::string nomeDoArquivo;
    std::vector<std::string> avisos;
    std::optional<Recusa> recusa;
};

}  // namespace apurix
