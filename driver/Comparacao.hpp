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
    /// names are canonically equivalent.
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

    // Marks the names of the group as present in it; `marcas` takes, for each candidate in the
    // group's order, the groups its name is in.
    void marca(std::span<Candidato* const> grupo, std::uint8_t grupoBit,
               std::vector<const std::uint8_t*>& marcas);

    std::span<Candidato* const> primeiro;
    std::span<Candidato* const> segundo;
    // The marks of each name, by its canonical form.
    Tabela<std::uint8_t> porNome;
    // The forms that differ from the names as written; the others are the names themselves.
    std::deque<std::string> formas;
    // The marks of the spellings that are not in NFC, by the spelling: a name met again, in its
    // group or in the other, is not normalised again.
    Tabela<std::uint8_t*> porGrafia;
    // Each candidate's marks, in its group's order: entries of porNome, which never move.
    std::vector<const std::uint8_t*> doPrimeiro;
    std::vector<const std::uint8_t*> doSegundo;
};

}  // namespace apurix
