// The comparison of two groups of candidates by their names: who of each group bears a name that
// no candidate of the other bears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/Candidato.hpp"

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
        return (grupo == Grupo::primeiro ? ausentesDoPrimeiro : ausentesDoSegundo)[k] != 0;
    }

  private:
    std::span<Candidato* const> primeiro;
    std::span<Candidato* const> segundo;
    // Each candidate's answer, in its group's order, once every name is marked: 1 when the
    // other group lacks its name. The names' index is gone by then.
    std::vector<std::uint8_t> ausentesDoPrimeiro;
    std::vector<std::uint8_t> ausentesDoSegundo;
};

}  // namespace apurix
