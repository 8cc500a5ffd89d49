// A coalition of parties. It has no name of its own: reports name it by its parties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/ListaCurta.hpp"

namespace apurix {

class Arena;
class Destino;
class Partido;

class Coligacao {
  public:
    Coligacao() = default;

    // Records are linked by address, so they are never copied.
    Coligacao(const Coligacao&) = delete;
    Coligacao& operator=(const Coligacao&) = delete;

    /// A copy of the list of member parties, in attachment order.
    std::vector<Partido*> getPartido() const {
        const auto lista = partido.itens();
        return {lista.begin(), lista.end()};
    }

    /// The length of that list, without the copy.
    std::size_t qtdPartidos() const { return partido.qtd(); }

    /// Appends the party, even one already attached; the party's own link is untouched. The
    /// list grows, if it must, in the arena of the program (Arena::doPrograma).
    void setPartido(Partido& membro);

    /// The same, with the list grown, if it must, in `arena`.
    // Inline, as the loader attaches every party it makes by it: a call cost some fifteen
    // instructions a party.
    void setPartido(Partido& membro, Arena& arena) {
        partido.acrescenta(&membro, arena);
        // The names kept before, if any, stay in the arena unused: a coalition the loader builds
        // is complete before its names are joined.
        guardados = false;
    }

    /// The sum of the elected counts of the member parties.
    std::int64_t totaldeCandidatosEleitos() const;

    /// The sum of the nominal votes of the member parties. Stops the program when it, or a
    /// member's own sum, leaves the signed 64-bit range, which a load refuses.
    std::int64_t totaldeVotosColigacao() const;

    /// Both sums of the summary's line, in one walk of the members; a sum out of the range stops
    /// the program as totaldeVotosColigacao, then totaldeCandidatosEleitos, would.
    struct VotosEEleitos {
        std::int64_t votos;
        std::int64_t eleitos;
    };
    VotosEEleitos votosEEleitos() const;

    /// The same sum, or nothing when it, or a member's own sum, leaves the range on the way.
    std::optional<std::int64_t> votosSomados() const { return somaDosVotos(nullptr); }

    /// The sum that leaves the range first as totaldeVotosColigacao adds the members in list
    /// order, as messages name it: a member's own ("a soma dos votos do partido …") or the
    /// coalition's ("a soma dos votos da coligação …"); nothing when every one is in range.
    std::optional<std::string> somaForaDoIntervalo() const;

    /// "Coligacao: " with the member names, the votes and the elected count.
    std::string imprimeColigacao() const;

    /// The same text written to `texto`.
    void imprimeColigacao(Destino& texto) const;

    /// The same text with the figures given, which are the coalition's: a summary works them
    /// out for every coalition before it writes any.
    void imprimeColigacao(Destino& texto, std::int64_t votos, std::int64_t eleitos) const;

    /// The member names in list order, each followed by " / " unless it equals the name of the
    /// last party: A, B, A gives "AB / A".
    std::string nomesDosPartidos() const { return std::string(nomesGuardados()); }

    /// The same text as a view, computed at the first call unless guardaNomes kept it before, and
    /// kept in the arena of the program until the next setPartido, which leaves the view valid
    /// but no longer current: the summary and every candidate line ask for it. Party names never
    /// change, so only a new member makes it stale. A text of 4 GiB or more is a programming
    /// error: the loader refuses the line that would make it.
    std::string_view nomesGuardados() const {
        if (!guardados) guardaNomes();
        return {nomes, tamanhoDosGuardados};
    }

    /// That text when it is made and current, or an empty view: what a loop that asks for it
    /// early reads, without making it.
    std::string_view nomesJaFeitos() const {
        return guardados ? std::string_view{nomes, tamanhoDosGuardados} : std::string_view{};
    }

    /// Keeps the same text in `arena`, worked out with the equivalence of the names already
    /// known: `comoOUltimo[k]` tells whether member k's name is equivalent to the last member's.
    void guardaNomes(const std::vector<bool>& comoOUltimo, Arena& arena) const;

    /// Keeps a copy of `juntos` in `arena` as that text, for a caller that knows it to be the
    /// members' names joined: those of a coalition made from its text in a file, which no member
    /// but the last is equivalent to the last of, are that text itself.
    void guardaNomesJuntos(std::string_view juntos, Arena& arena) const;

    /// The length of that text for members of these names, equivalent to the last one's as
    /// `comoOUltimo` says: what a coalition about to be made would show.
    static std::size_t tamanhoDosNomes(std::span<const std::string_view> nomesDosMembros,
                                       const std::vector<bool>& comoOUltimo);

  private:
    // The sum of the members' votes, or nothing when it leaves the range on the way; `membroFora`,
    // when given, is then set to the member whose own sum did, or to null when the coalition's did.
    std::optional<std::int64_t> somaDosVotos(const Partido** membroFora) const;
    std::string nomeDaSoma(std::string_view oQue) const;

    void guardaNomes() const;
    void guardaNomeUnico() const;

    // Most coalitions have one or two parties: they are held in place.
    ListaCurta<Partido, 2> partido;
    mutable std::uint32_t tamanhoDosGuardados = 0;
    mutable bool guardados = false;
    mutable const char* nomes = nullptr;
};

static_assert(sizeof(Coligacao) == 40);

}  // namespace apurix
