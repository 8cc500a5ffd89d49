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
#include "plataforma/Arena.hpp"
#include "plataforma/Tabela.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

class AvisosDoArquivo {
  public:
    /// The folded names of the parties are kept in `arena`, which outlives this.
    explicit AvisosDoArquivo(Arena& arena) : arena(arena) {}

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

    // The first party made of one folded name.
    struct Dobra {
        const Partido* partido = nullptr;
        std::int64_t linha = 0;
        bool outraForma = false;  // a later party of the fold is not equivalent to this one
    };

    // The first candidate line, for the warning of a file without elected. Apart, as
    // `examina` is: the look at every other line then saves no registers.
    [[gnu::noinline]] void guardaOPrimeiro(std::int64_t linha, const LinhaDeCandidato& campos);
    // What the cheap looks at a line flag for the exact ones.
    enum Olhar : unsigned {
        olhaAsterisco = 1,
        olhaPontos = 2,
        olhaTraco = 4,
        olhaBarra = 8,
    };
    // The exact looks at the fields that `olhar` names, kept out of the path of a line that has
    // nothing odd.
    [[gnu::noinline]] void examina(std::int64_t linha, const LinhaDeCandidato& campos,
                                   unsigned olhar);
    // The kind seen on the line, its text made at the first line that has it from the fields
    // of the line, when the kind is about one.
    void nota(Tipo tipo, std::int64_t linha, const LinhaDeCandidato& campos);
    [[gnu::noinline]] void outroDaDobra(std::int64_t linha, std::string_view nome, Dobra& primeira);
    // Whether the line is the first that has the kind; when it is not, it is counted.
    bool ve(Tipo tipo, std::int64_t linha);

    Arena& arena;
    std::array<Ocorrencia, tipos> ocorrencias{};
    std::int64_t candidatos = 0;
    std::int64_t eleitos = 0;
    std::int64_t primeiroNaoEleito = -1;  // its place among the candidates, -1 for none
    std::int64_t linhaDoPrimeiroNaoEleito = 0;
    std::int64_t linhaDoPrimeiro = 0;
    std::string marcaDoPrimeiro;
    // The parties made, by their folded names; the keys view texts of the arena.
    Tabela<Dobra> porDobra;
    std::string dobrada;  // reused from party to party
};

namespace avisos {

// Whether some name of the coalition text holds a "/", as membroComBarra finds it, judged on the
// masks of the text at once, with no walk from slash to slash: each slash needs a blank on both
// sides, and one two places after another shares its blank with it.
inline bool temBarraForaDosSeparadores(std::uint64_t barras, std::uint64_t brancos) {
    return (barras & ~((brancos << 1) & (brancos >> 1))) != 0 || (barras & (barras << 2)) != 0;
}

// The dots of a count of `n` bytes grouped by thousands, as the reading of a line marks them
// (its last byte at bit 15): one every four bytes from its end, with one to three digits before
// the first. No count of a multiple of four bytes is grouped with dots: none of them matches it.
inline constexpr std::array<std::uint16_t, 17> pontosDosMilhares = [] {
    std::array<std::uint16_t, 17> pontos{};
    for (std::size_t n = 0; n < pontos.size(); ++n) {
        for (std::size_t k = 4; n % 4 != 0 && k < n; k += 4) {
            pontos[n] = static_cast<std::uint16_t>(pontos[n] | 1u << (16 - k));
        }
    }
    return pontos;
}();

}  // namespace avisos

// Every candidate line passes here: most of the looks are cheap tests on the marks the reading
// of the line gave, and only what they flag reaches the exact looks, apart. Inline in the loading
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
    unsigned olhar = 0;
    if (!campos.curtosMarcados) {
        olhar |= olhaAsterisco | olhaPontos;
    } else {
        if (!campos.eleito && campos.asteriscosDaMarca != 0) olhar |= olhaAsterisco;
        // A count read as a number that starts with a digit has digits alone besides its dots.
        const std::uint16_t pontos = campos.pontosDosVotos;
        if (pontos != 0 && (pontos != avisos::pontosDosMilhares[campos.campoDosVotos.size()] ||
                            !ehAlgarismo(campos.campoDosVotos[0]))) {
            olhar |= olhaPontos;
        }
    }
    if (!campos.campoMarcado) {
        olhar |= olhaTraco | olhaBarra;
    } else {
        if (campos.altosDoPartido != 0) olhar |= olhaTraco;
        if (campos.textoDaColigacao && !campos.textoDaColigacao->empty()) {
            // The coalition text is a part of the field: its bits are those from where it starts,
            // past a party's name and its " - ", so fewer than 64.
            const std::string_view coligacao = *campos.textoDaColigacao;
            const auto inicio =
                static_cast<std::size_t>(coligacao.data() - campos.campoDoPartido.data());
            const std::uint64_t seus = (std::uint64_t{1} << coligacao.size()) - 1;
            const std::uint64_t barras = (campos.barrasDoPartido >> inicio) & seus;
            if (barras != 0 && avisos::temBarraForaDosSeparadores(
                                   barras, (campos.brancosDoPartido >> inicio) & seus)) {
                olhar |= olhaBarra;
            }
        }
    }
    if (olhar != 0) examina(linha, campos, olhar);
}

}  // namespace apurix
