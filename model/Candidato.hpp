// A candidate of the candidate file: mark, number, name and votes, ranking position and party.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace apurix {

class Arena;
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

    bool isEleito() const { return eleito; }
    std::string_view getNome() const { return {nome, tamanhoDoNome}; }

    /// Makes the name a copy in `arena`, in place of a view of a text that may change once read:
    /// what a report shows of a file that is still mapped.
    void copiaNome(Arena& arena);
    std::int64_t getVotos() const { return votos; }

    /// The ranking position last stored; stops the program when none was ever stored.
    std::int64_t getPosicao() const;
    /// Stores the position; inline, as the ranking stores one for every candidate of a file.
    void setPosicao(std::int64_t novaPosicao) {
        posicao = novaPosicao;
        temPosicao = true;
    }

    /// A new text equal to the name.
    std::string getCandidato() const;

    /// Links the candidate to the party, replacing any earlier link; the party's list is untouched.
    void setPartido(Partido& partido);

    /// The party of the last setPartido, or null.
    Partido* partidoLigado() const { return partido; }

    /// The report line: name, party, votes and the parties of the party's coalition. Stops the
    /// program when the candidate has no party or the party no coalition.
    std::string imprimeCandidato() const;

    /// The same line written to `linha`, each name from where it lies: a report writes its lines
    /// with no copy of a long name.
    void imprimeCandidato(Destino& linha) const;

  private:
    // The name's length and the two marks share one word: a national file has a million
    // candidates, and every byte of them is memory the run must clear.
    const char* nome;
    std::uint32_t tamanhoDoNome;
    bool eleito;
    bool temPosicao = false;
    [[maybe_unused]] std::int64_t numero;  // read from the file; no report shows it
    std::int64_t votos;
    std::int64_t posicao = 0;
    Partido* partido = nullptr;
};

static_assert(sizeof(Candidato) == 48);

}  // namespace apurix
