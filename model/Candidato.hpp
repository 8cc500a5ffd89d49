// A candidate of the candidate file: mark, number, name and votes, ranking position and party.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plataforma/Arena.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

class Destino;
class Partido;

class Candidato {
  public:
    /// The name is copied into the arena of the program (Arena::doPrograma). A name of 4 GiB or
    /// more is a programming error: the loader refuses lines that long.
    Candidato(bool eleito, std::int64_t numero, std::string_view nome, std::int64_t votos);

    /// The same, with the name copied into `arena`, which the candidate must not outlive, or viewed
    /// where it lies when the arena keeps that text alive (Arena::guarda).
    Candidato(Arena& arena, bool eleito, std::int64_t numero, std::string_view nome,
              std::int64_t votos);

    // Records are linked by address, so they are never copied.
    Candidato(const Candidato&) = delete;
    Candidato& operator=(const Candidato&) = delete;

    bool isEleito() const { return (numeroEEleito & 1) != 0; }
    std::string_view getNome() const { return {nome, tamanhoDoNome}; }

    /// Makes the name a copy in `arena`, in place of a view of a text that may change once read:
    /// what a report shows of a file that is still mapped.
    void copiaNome(Arena& arena);
    std::int64_t getVotos() const { return votos; }

    /// The ranking position last stored; stops the program when none was ever stored.
    std::int64_t getPosicao() const;
    /// Stores the position; inline, as the ranking stores one for every candidate of a file.
    void setPosicao(std::int64_t novaPosicao) {
        if (novaPosicao >= 1 && novaPosicao < posicaoAParte) {
            posicao = static_cast<std::uint32_t>(novaPosicao);
        } else {
            setPosicaoAParte(novaPosicao);
        }
    }

    /// A new text equal to the name.
    std::string getCandidato() const;

    /// Links the candidate to the party, replacing any earlier link; the party's list is untouched.
    void setPartido(Partido& novoPartido) {
        // Both addresses are multiples of the word, so their distance is a whole number of words.
        const std::intptr_t palavras = (reinterpret_cast<std::intptr_t>(&novoPartido) -
                                        reinterpret_cast<std::intptr_t>(this)) >>
                                       3;
        if (palavras > partidoAParte && palavras <= INT32_MAX) {
            partido = static_cast<std::int32_t>(palavras);
        } else {
            setPartidoAParte(novoPartido);
        }
    }

    /// The party of the last setPartido, or null.
    Partido* partidoLigado() const {
        if (partido == 0) return nullptr;
        if (partido == partidoAParte) return partidoAParteDe();
        char* const aqui = reinterpret_cast<char*>(const_cast<Candidato*>(this));
        return reinterpret_cast<Partido*>(aqui + std::ptrdiff_t{partido} * 8);
    }

    /// The report line: name, party, votes and the parties of the party's coalition. Stops the
    /// program when the candidate has no party or the party no coalition.
    std::string imprimeCandidato() const;

    /// The same line written to `linha`, each name from where it lies: a report writes its lines
    /// with no copy of a long name.
    void imprimeCandidato(Destino& linha) const;

  private:
    // A national file has a million candidates, and every byte of them is memory the run must
    // clear: the fields are 32 bits where the values of any real file fit, and a value that does
    // not is kept apart (Candidato.cpp), its field marked. The party is a distance from the
    // record in words, as records are made side by side in the arena; 0 is none.
    static constexpr std::uint32_t posicaoAParte = UINT32_MAX;
    // The number's field when the number is kept apart: one below the least it holds.
    static constexpr std::int32_t numeroAParte = -(1 << 30);
    static constexpr std::int32_t partidoAParte = INT32_MIN;

    // The fields marked, their values kept apart.
    [[gnu::cold]] void guardaNumeroAParte(std::int64_t numero) const;
    [[gnu::cold]] void setPosicaoAParte(std::int64_t novaPosicao);
    [[gnu::cold]] void setPartidoAParte(Partido& novoPartido);
    Partido* partidoAParteDe() const;

    const char* nome;
    std::int64_t votos;
    std::uint32_t tamanhoDoNome;
    // The number, read from the file but shown by no report, in the 31 high bits, signed, and
    // the mark in the low one.
    std::uint32_t numeroEEleito;
    std::uint32_t posicao = 0;  // 0 before any is stored
    std::int32_t partido = 0;
};

static_assert(sizeof(Candidato) == 32);

// Inline, as every line of a file makes one: a call cost some twenty instructions a line.
inline Candidato::Candidato(Arena& arena, bool eleito, std::int64_t numero, std::string_view nome,
                            std::int64_t votos)
    : nome(arena.guarda(nome).data()),
      votos(votos),
      tamanhoDoNome(tamanhoDeRegistro(nome.size(), "Candidato")) {
    const bool noCampo = numero > numeroAParte && numero < -std::int64_t{numeroAParte};
    const std::int32_t campo = noCampo ? static_cast<std::int32_t>(numero) : numeroAParte;
    numeroEEleito = (static_cast<std::uint32_t>(campo) << 1) | (eleito ? 1U : 0U);
    if (!noCampo) guardaNumeroAParte(numero);
}

}  // namespace apurix
