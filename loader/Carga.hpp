// One load of a candidate file: its lines, in file order, checked for their encoding and their
// fields, made into candidates and linked to their parties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/AvisosDoArquivo.hpp"
#include "loader/CorteDeLinhas.hpp"
#include "loader/LeitorDeBlocos.hpp"
#include "loader/Ligacao.hpp"
#include "loader/LinhaDeCandidato.hpp"
#include "loader/Recusa.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"

namespace apurix {

class Carga {
  public:
    /// Loads the file named `arquivo` into the lists, with its records made in `arena`, and
    /// what is odd about it into `avisos`, one message each. `regular` tells whether the name
    /// is that of a regular file, for the advice of messages. `leitor`, when the blocks come
    /// from one, is asked before a line is refused whether the file changed meanwhile, which
    /// would then be the cause.
    Carga(std::string_view arquivo, bool regular, Arena& arena,
          std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
          std::vector<Coligacao*>& listaColigacoes, std::vector<std::string>& avisos,
          const LeitorDeBlocos* leitor = nullptr);

    Carga(const Carga&) = delete;
    Carga& operator=(const Carga&) = delete;

    /// The next lines of the file, as CorteDeLinhas cuts them; in the last block, the text after
    /// the last line end is a line too. The refusal of the first malformed line, if any: the load
    /// ends there. After the last block, the refusal of a coalition's or a party's sum out of
    /// range, or else what is odd about the file kept as warnings.
    [[nodiscard]] std::optional<Recusa> bloco(std::string_view texto, bool ultimo);

    /// How the first line reads as UTF-16 without its byte-order mark: not at all, or in
    /// little-endian or big-endian order.
    enum class Utf16 { nao, le, be };

  private:
    // Whether the line is accepted; when it is not, `recusada` says why. Inline in the loop of
    // the block's lines: its call, with the registers it saved and restored, cost some 22
    // instructions a line (nacao from 871 to 848 million).
    [[gnu::always_inline]] inline bool linha(std::string_view texto);
    // The line `texto` refused for its fields, or for the reason `motivoDaRecusa` makes; false,
    // for `linha` to return. Apart, so that `linha` makes no text of a refusal, and keeps none.
    [[gnu::noinline, gnu::cold]] bool recusaALinha(std::string_view texto);
    [[gnu::noinline, gnu::cold]] bool recusaALinha(std::string (*motivoDaRecusa)());
    void cabecalho(std::string_view texto);
    std::optional<std::string> somaForaDoIntervalo() const;
    // The refusal of the line of the block `texto` that holds its first bad byte, `invalido`
    // bytes into the line.
    Recusa recusaCodificacao(std::string_view texto, std::string_view linhaDoArquivo,
                             std::size_t invalido) const;
    Recusa recusa(std::string_view motivo) const;
    Recusa recusa(std::string_view motivo, std::int64_t linha) const;
    Recusa recusaLinha(std::string_view texto);
    Recusa recusaUtf16(Utf16 ordem) const;

    std::string_view arquivo;
    bool regular;
    Arena& arena;
    std::vector<Candidato*>& listaCandidatos;
    std::vector<Partido*>& listaPartidos;
    std::vector<Coligacao*>& listaColigacoes;
    // Where the candidates of this file start in listaCandidatos.
    std::size_t primeiroDoArquivo;
    // How many parties of listaPartidos the warnings have seen, in order of making.
    std::size_t partidosVistos;
    Ligacao ligacao;
    std::vector<std::string>& avisos;
    const LeitorDeBlocos* leitor;
    std::int64_t numeroDaLinha = 0;
    std::int64_t totalDeVotos = 0;
    bool totalIncerto = false;
    CorteDeLinhas linhas;
    // Whether the blocks before held anything beyond ASCII, all of it valid UTF-8.
    bool naoAsciiAntes = false;
    AvisosDoArquivo avisosDoArquivo;
    // What the refusal of a later line tells from the header: whether it has five fields or
    // more, and whether it reads as UTF-16 without its mark.
    bool cabecalhoDeCincoCampos = false;
    Utf16 utf16 = Utf16::nao;
    std::optional<Recusa> recusada;
    // Reused from line to line.
    LinhaDeCandidato campos;
    std::string motivo;
};

}  // namespace apurix
