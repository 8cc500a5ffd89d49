#include "driver/Comparacao.hpp"

#include <string_view>
#include <utility>

#include "driver/Antecipacao.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

Comparacao::Comparacao(std::span<Candidato* const> primeiro, std::span<Candidato* const> segundo)
    : primeiro(primeiro), segundo(segundo) {
    // Slots for the first group's names at once; the second's are mostly the same names, so
    // the table grows, if at all, only for those it adds.
    porNome.reserva(primeiro.size());
    marca(primeiro, noPrimeiro, doPrimeiro);
    marca(segundo, noSegundo, doSegundo);
}

void Comparacao::marca(std::span<Candidato* const> grupo, std::uint8_t grupoBit,
                       std::vector<const std::uint8_t*>& marcas) {
    std::string normalizada;
    marcas.reserve(grupo.size());
    for (std::size_t k = 0; k < grupo.size(); ++k) {
        antecipa(grupo, k, [](const Candidato& c) { return c.getNome().data(); });
        const std::string_view nome = grupo[k]->getNome();
        bool nova = false;
        std::uint8_t* presenca = nullptr;
        if (jaCanonica(nome)) {
            presenca = &porNome.obtem(nome, nova).valor;
        } else {
            auto& grafia = porGrafia.obtem(nome, nova);
            if (nova) {
                const std::string_view forma = formaCanonica(nome, normalizada);
                auto& entrada = porNome.obtem(forma, nova);
                // The form was made in `normalizada`, which the next name reuses: the table's
                // key must be a text of its own.
                if (nova) entrada.chave = formas.emplace_back(std::move(normalizada));
                grafia.valor = &entrada.valor;
            }
            presenca = grafia.valor;
        }
        *presenca |= grupoBit;
        marcas.push_back(presenca);
    }
}

}  // namespace apurix
