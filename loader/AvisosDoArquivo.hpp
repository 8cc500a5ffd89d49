// The warnings about one file: what is odd in it, each kind kept at the first line that has it,
// with how many more lines have it, and given in the order of their lines once the file is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/LinhaDeCandidato.hpp"
#include "model/Partido.hpp"
#include "plataforma/Blocos.hpp"

namespace apurix {

class AvisosDoArquivo {
  public:
    AvisosDoArquivo() = default;

    AvisosDoArquivo(const AvisosDoArquivo&) = delete;
    AvisosDoArquivo& operator=(const AvisosDoArquivo&) = delete;

    /// Line 1, passed over as the header; `comoCandidato` tells whether it reads as a candidate
    /// line.
    void cabecalho(bool comoCandidato);

    /// A candidate line read, by its number in the file, with its fields.
    void candidato(std::int64_t linha, const LinhaDeCandidato& campos);

    /// A party made by the linking of that line's candidate; parties come in the order they are
    /// made, and live as long as this.
    void partidoFeito(std::int64_t linha, const Partido& partido);

    /// Once the file is read: its warnings, in the order of their lines, appended to `avisos` as
    /// messages about lines of `arquivo`.
    void entrega(std::string_view arquivo, std::vector<std::string>& avisos);

  private:
    // The kinds, in the order they are given on one line.
    enum Tipo : std::size_t {
        cabecalhoComoCandidato,
        eleitosForaDoInicio,
        pontosNosVotos,
        nenhumEleito,
        asteriscoQueNaoElege,
        tracoQueNaoSepara,
        barraQueNaoSepara,
        partidosParecidos,
        tipos,
    };

    struct Ocorrencia {
        std::int64_t linha = 0;   // the first line that has it; 0 while none has
        std::int64_t ultima = 0;  // the last line counted
        std::int64_t mais = 0;    // the lines after the first that have it
        std::string texto;
    };

    // A party made and its line, in 16 bytes. Whole words, with no bit field: a field of bits
    // is written by a load and a store, and the load of a record just made waits for memory.
    struct Feito {
        // Kept in the first party of a fold: a later party of the fold is not equivalent to it.
        static constexpr std::uint64_t outraForma = std::uint64_t{1} << 63;

        const Partido* partido;
        std::uint64_t linhaEMarca;

        std::int64_t linha() const { return static_cast<std::int64_t>(linhaEMarca & ~outraForma); }
    };

    // A party of a fold that an earlier party has, and that first party: a warning at its line.
    struct Parecido {
        std::uint32_t feito;
        std::uint32_t primeiro;
    };

    // The first candidate line, for the warning of a file without elected. Apart, as
    // `examina` is: the look at every other line then saves no registers.
    [[gnu::noinline]] void guardaOPrimeiro(std::int64_t linha, const LinhaDeCandidato& campos);
    // The exact looks at the fields that `olhar` names (LinhaDeCandidato::Olhar), kept out of the
    // path of a line that has nothing odd.
    [[gnu::noinline]] void examina(std::int64_t linha, const LinhaDeCandidato& campos,
                                   unsigned olhar);
    // The kind seen on the line, its text made at the first line that has it from the fields
    // of the line, when the kind is about one.
    void nota(Tipo tipo, std::int64_t linha, const LinhaDeCandidato& campos);
    // The parties that look like one made before them, found once the file is read.
    void procuraParecidos();
    bool mesmaDobra(const Feito& primeiro, const Feito& outro);
    void outroDaDobra(std::uint32_t feito, std::uint32_t primeiro,
                      std::vector<Parecido>& parecidos);
    // Whether the line is the first that has the kind; when it is not, it is counted.
    bool ve(Tipo tipo, std::int64_t linha);

    std::array<Ocorrencia, tipos> ocorrencias{};
    std::int64_t candidatos = 0;
    std::int64_t eleitos = 0;
    std::int64_t primeiroNaoEleito = -1;  // its place among the candidates, -1 for none
    std::int64_t linhaDoPrimeiroNaoEleito = 0;
    std::int64_t linhaDoPrimeiro = 0;
    std::string marcaDoPrimeiro;
    // The parties made, in order, and the marks of their folded names: the folds are compared
    // once the file is read, so that the making of a party touches no index.
    Blocos<Feito> feitos;
    Blocos<std::uint32_t> marcas;
    // Reused from party to party: the fold of the party made, and that of a party before it.
    std::string dobrada;
    std::string dobradaAntes;
};

// Every candidate line passes here: the reading of the line flagged what may be odd in it from the
// marks of its fields, and only that reaches the exact looks, apart. Inline in the loading
// of each line: its call cost 13 instructions a line (nacao from 1,106 to 1,093 million).
inline void AvisosDoArquivo::candidato(std::int64_t linha, const LinhaDeCandidato& campos) {
    if (candidatos == 0) guardaOPrimeiro(linha, campos);
    ++candidatos;
    if (campos.eleito) {
        ++eleitos;
    } else if (primeiroNaoEleito < 0) {
        primeiroNaoEleito = candidatos - 1;
        linhaDoPrimeiroNaoEleito = linha;
    }
    const unsigned olhar = campos.olhar;
    if (olhar != 0) examina(linha, campos, olhar);
}

}  // namespace apurix
