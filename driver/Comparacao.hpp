// The comparison of two groups of candidates by their names: who of each group bears a name that
// no candidate of the other bears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "model/Candidato.hpp"
#include "plataforma/Tabela.hpp"

namespace apurix {

class Comparacao {
  public:
    enum class Grupo { primeiro, segundo };

    /// Compares the groups, which must outlive it: two candidates bear the same name when their
    /// names are canonically equivalent. The first group's candidates have their ranking
    /// positions.
    Comparacao(std::span<Candidato* const> primeiro, std::span<Candidato* const> segundo);

    Comparacao(const Comparacao&) = delete;
    Comparacao& operator=(const Comparacao&) = delete;

    /// The candidates of the group, in the order it was given.
    std::span<Candidato* const> candidatos(Grupo grupo) const {
        return grupo == Grupo::primeiro ? primeiro : segundo;
    }

    /// Whether no candidate of the other group bears the name of the k-th of `grupo`.
    bool ausenteDoOutro(Grupo grupo, std::size_t k) const {
        return grupo == Grupo::primeiro ? (*doPrimeiro[k] & noSegundo) == 0
                                        : (*doSegundo[k] & noPrimeiro) == 0;
    }

  private:
    // A name's marks: which groups hold a candidate of that name.
    static constexpr std::uint8_t noPrimeiro = 1;
    static constexpr std::uint8_t noSegundo = 2;
    // The marks of a name in both groups, and of every candidate in both.
    static constexpr std::uint8_t emAmbosOsGrupos = noPrimeiro | noSegundo;

    // Marks the names of the group as present in it; `marcas` takes, for each candidate in the
    // group's order, the groups its name is in. A candidate whose place in `emAmbos` is not 0
    // (shorter than the group, or empty, for none) is in both groups, and marks its name so.
    void marca(std::span<Candidato* const> grupo, std::uint8_t grupoBit,
               std::span<const std::uint8_t> emAmbos, std::vector<const std::uint8_t*>& marcas);

    // A text of the index: a canonical form, which holds the marks of its names, or a spelling
    // not in NFC, which points to its form's. No spelling not in NFC equals a canonical form.
    struct Nome {
        std::uint8_t* presenca = nullptr;  // the marks of the form
        std::uint8_t marcas = 0;           // a form's own
    };

    std::span<Candidato* const> primeiro;
    std::span<Candidato* const> segundo;
    // Every name, by its spelling: a name met again, in its group or in the other, is neither
    // checked for its form nor normalised again.
    Tabela<Nome> porNome;
    // The forms that differ from the names as written; the others are the names themselves.
    std::deque<std::string> formas;
    // Each candidate's marks, in its group's order: entries of porNome, which never move, or
    // emAmbosOsGrupos for a candidate of the second group that is in the first.
    std::vector<const std::uint8_t*> doPrimeiro;
    std::vector<const std::uint8_t*> doSegundo;
};

}  // namespace apurix
