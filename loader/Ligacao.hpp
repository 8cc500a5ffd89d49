// The linking of candidates to their parties: a party found by name, or created with its
// coalition and the coalition's other parties, in the order the lines stand in the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
    /// party is created, with its coalition when the line gives one. The parties take their
    /// candidates in `fecha`. False, with nothing made, when the coalition's names joined would
    /// be longer than a record keeps.
    [[nodiscard]] bool liga(Candidato& candidato, std::string_view nomeDoPartido,
                            std::optional<std::string_view> textoDaColigacao);

    /// Attaches to their parties, in file order, the candidates linked since the start, which
    /// are `ligados`: each party's list is then sized once, for all of them, instead of grown.
    void fecha(std::span<Candidato* const> ligados);

  private:
    // A party of a name, and how many candidates linked since the start it is to take.
    struct Membro {
        Partido* partido;
        std::uint32_t esperam = 0;
    };

    // The parties of one canonical name, in the order of listaPartidos. Nearly always one.
    struct Chamados {
        Membro primeiro{nullptr};
        std::unique_ptr<std::vector<Membro>> demais;

        void acrescenta(Partido& partido);
        template <typename Faz>
        void paraCada(Faz faz) {
            if (primeiro.partido == nullptr) return;
            faz(primeiro);
            if (demais) {
                for (Membro& membro : *demais) faz(membro);
            }
        }
    };

    // A candidate to be attached to a party of its name other than the last, which its own
    // link names.
    struct Outro {
        const Candidato* candidato;
        Partido* partido;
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
    // In file order; names borne by several parties alone bring them.
    std::vector<Outro> outros;
    // The spelling last looked up, as the arena keeps it.
    std::string_view guardada;
    // Reused from line to line.
    std::string normalizada;
    std::vector<std::string_view> membros;
    std::vector<Chamados*> chamadosDosMembros;
    std::vector<std::string_view> nomesDosMembros;
    std::vector<bool> comoOUltimo;
};

}  // namespace apurix
