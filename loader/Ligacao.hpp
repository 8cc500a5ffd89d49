// The linking of candidates to their parties: a party found by name, or created with its
// coalition and the coalition's other parties, in the order the lines stand in the file.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Tabela.hpp"

namespace apurix {

class Ligacao {
  public:
    /// Links into the lists, whose parties are found by name like the new ones. Records are made
    /// in `arena`.
    Ligacao(Arena& arena, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    Ligacao(const Ligacao&) = delete;
    Ligacao& operator=(const Ligacao&) = delete;

    /// Every party of that name takes the candidate, which keeps the last one; with none, the
    /// party is created, with its coalition when the line gives one.
    void liga(Candidato& candidato, std::string_view nomeDoPartido,
              std::optional<std::string_view> textoDaColigacao);

  private:
    // The parties of one canonical name, in the order of listaPartidos. Nearly always one.
    struct Chamados {
        Partido* primeiro = nullptr;
        std::unique_ptr<std::vector<Partido*>> demais;

        void acrescenta(Partido& partido);
        template <typename Faz>
        void paraCada(Faz faz) const {
            if (primeiro == nullptr) return;
            faz(*primeiro);
            if (demais) {
                for (Partido* partido : *demais) faz(*partido);
            }
        }
    };

    struct Lembranca {
        std::string_view grafia;
        Chamados* chamados = nullptr;
    };

    Partido& novoPartido(std::string_view nome, Chamados& doNome);
    Chamados& chamados(std::string_view grafia);
    Chamados& procura(std::string_view grafia);

    Arena& arena;
    std::vector<Partido*>& listaPartidos;
    std::vector<Coligacao*>& listaColigacoes;
    // Parties by the canonical form of their names; the keys view texts of the arena.
    Tabela<Chamados> porNome;
    // The entry of porNome of every spelling that is not ASCII, so that a name seen again is
    // not normalised again.
    Tabela<Chamados*> porGrafia;
    // Most lines name one of the few parties of the lines just before.
    std::array<Lembranca, 256> recentes{};
    // The spelling last looked up, as the arena keeps it.
    std::string_view guardada;
    // Reused from line to line.
    std::string normalizada;
    std::vector<std::string_view> membros;
};

}  // namespace apurix
