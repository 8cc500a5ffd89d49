// A party: its name, its candidates in the order they were attached, and its coalition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Candidato.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/ListaCurta.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

class Coligacao;
class Destino;

class Partido {
  public:
    /// The name is copied into the arena of the program (Arena::doPrograma), as is the room of
    /// the list of candidates when setCandidato makes it grow. A name of 4 GiB or more is a
    /// programming error: the loader refuses lines that long.
    explicit Partido(std::string_view nome);

    /// The same, with the name copied into `arena`, which the party must not outlive.
    Partido(Arena& arena, std::string_view nome);

    // Records are linked by address, so they are never copied.
    Partido(const Partido&) = delete;
    Partido& operator=(const Partido&) = delete;

    std::string_view getNome() const { return {nome, tamanhoDoNome}; }

    /// A new text equal to the name.
    std::string getPartido() const;

    /// A copy of the list of the party's candidates, in attachment order.
    std::vector<Candidato*> getCandidato() const {
        const auto lista = candidatos.itens();
        return {lista.begin(), lista.end()};
    }

    /// The length of that list, without the copy.
    std::size_t qtdCandidatos() const { return candidatos.qtd(); }

    /// Appends the candidate, even one already attached; the candidate's own link is untouched.
    void setCandidato(Candidato& candidato);

    /// The same, with the list grown, if it must, in `arena`.
    // Inline, as the loader attaches every candidate of a file by it: the call cost some ten
    // instructions a line.
    void setCandidato(Candidato& candidato, Arena& arena) {
        // The loader fills every party's list in file order, in room given beforehand: the
        // stores of a million candidates to lists side by side wait less for their lines when
        // the next ones are asked for (nacao's walk 4.2 to 3.6 ms).
        candidatos.antecipaAcrescimo(16);
        candidatos.acrescenta(&candidato, arena);
        if (__builtin_add_overflow(votosAteAgora, candidato.getVotos(), &votosAteAgora)) {
            votosEstouraram = 1;
        }
        if (candidato.isEleito()) {
            if (eleitosAteAgora == (1U << 31) - 1) falhaInterna("setCandidato", "eleitos demais");
            ++eleitosAteAgora;
        }
    }

    /// Room in `arena` for `mais` candidates more, when their number is known before they are
    /// attached: the list is then made once instead of grown.
    void reservaCandidatos(std::size_t mais, Arena& arena);

    /// The figures of a run of candidates, summed in its order as the party sums its own: made
    /// from the last candidate of the run back to the first, so that parties that take the same
    /// candidates after their own share one walk of them.
    class Parcela {
      public:
        /// The run with `candidato` before the candidates it held.
        void antepoe(const Candidato& candidato);

      private:
        friend class Partido;
        __extension__ using Soma = __int128;
        // The sum of the votes, and the greatest and the least sum of the run's first
        // candidates, none of them included: what the run does to any sum before it.
        Soma votos = 0;
        Soma maior = 0;
        Soma menor = 0;
        std::int64_t eleitos = 0;
    };

    /// The room where the party, which has no candidates yet, takes its next `lugar.size()`
    /// ones: a block of the arena that the parties of one name share.
    void reservaCandidatosEm(std::span<Candidato*> lugar);

    /// Attaches the candidates of `depois`, in order, whose figures are `figuras`: as many
    /// setCandidato calls would, at the cost of one. Where they follow the party's own in the
    /// block reservaCandidatosEm gave, the list views them there; else it grows in `arena`.
    void acrescentaCandidatos(std::span<Candidato*> depois, const Parcela& figuras, Arena& arena);

    /// Makes it the party's coalition, replacing any earlier one; the coalition is untouched.
    void setColigacao(Coligacao& coligacao);

    /// The coalition, or null when none was ever set.
    Coligacao* getColigacao() const { return coligacao; }

    /// The sum of the votes of all the party's candidates, elected or not. Stops the program
    /// when the sum left the signed 64-bit range on the way, which a load refuses.
    std::int64_t qtdVotosNominais() const;

    /// The same sum, or nothing when it left the range on the way.
    std::optional<std::int64_t> votosSomados() const {
        if (votosEstouraram) return std::nullopt;
        return votosAteAgora;
    }

    /// "a soma dos votos do partido "NOME"" when that sum left the range on the way, as messages
    /// name it; nothing when it is in range.
    std::optional<std::string> somaForaDoIntervalo() const;

    /// "V votos, E candidato(s) eleito(s)", the party's figures as the summary shows them.
    std::string votacaoNominal() const;

    /// The same text written to `texto`.
    void votacaoNominal(Destino& texto) const;

    /// The same value as qtdVotosNominais: the key the party summary is sorted by.
    std::int64_t votacaoNominalInt() const { return qtdVotosNominais(); }

    /// How many of the party's candidates are marked elected.
    std::int64_t qtdCandidatosEleitos() const { return eleitosAteAgora; }

    /// A line feed before the report line of each candidate, in list order.
    std::string imprimePartido() const;

  private:
    // Every byte counts: the parties of a file may outnumber its candidates two to one.
    const char* nome;
    std::uint32_t tamanhoDoNome;
    // The figures of the candidates attached so far, summed in attachment order as each one
    // arrives: a candidate's votes and mark never change, so these equal a fresh walk of the
    // list, and the summaries of a million candidates need no walk at all. A sum of votes that
    // left the signed 64-bit range on the way stays out of range, as a walk would find it. The
    // elected are never more than the attachments, and 2^31 of them would take more memory than
    // a machine has, so their count shares a word with the mark of the sum out of range.
    std::uint32_t eleitosAteAgora : 31 = 0;
    std::uint32_t votosEstouraram : 1 = 0;
    // Most parties have one candidate or none: one is held in place.
    ListaCurta<Candidato, 1> candidatos;
    Coligacao* coligacao = nullptr;
    std::int64_t votosAteAgora = 0;
};

static_assert(sizeof(Partido) == 48);

// Inline, as a file may make two parties a line: a call cost some fifteen instructions a party.
inline Partido::Partido(Arena& arena, std::string_view nome)
    : nome(arena.copia(nome).data()), tamanhoDoNome(tamanhoDeRegistro(nome.size(), "Partido")) {}

/// " candidato eleito" below two, " candidatos eleitos" from two on. Inline, as every line of
/// both summaries ends with one.
inline std::string_view terminacaoEleitos(std::int64_t eleitos) {
    return eleitos < 2 ? " candidato eleito" : " candidatos eleitos";
}

}  // namespace apurix
