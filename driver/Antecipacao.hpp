// Records asked for ahead of the loops that visit them in an order other than memory's.
#pragma once

#include <cstddef>
#include <span>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"

namespace apurix {

// The loops in order of votes visit records scattered in memory: the record `distancia` places
// ahead is asked for early, and at half that distance the text it points to, by then in cache.
constexpr std::size_t distancia = 16;

template <typename Registro, typename Texto>
void antecipa(std::span<Registro* const> lista, std::size_t k, Texto&& texto) {
    if (k + distancia < lista.size()) __builtin_prefetch(lista[k + distancia]);
    if (k + distancia / 2 < lista.size()) __builtin_prefetch(texto(*lista[k + distancia / 2]));
}

// A candidate's line reads five things, each found through the one before: its name and party,
// the party's name and coalition, the coalition's names. Each is asked for a few places after
// the record it is found through, which `distancia` places ahead is asked for by the loop.
inline void antecipaLinhas(std::span<Candidato* const> lista, std::size_t k) {
    const std::size_t n = lista.size();
    if (k + 3 * distancia / 4 < n) {
        const Candidato* candidato = lista[k + 3 * distancia / 4];
        __builtin_prefetch(candidato->getNome().data());
        __builtin_prefetch(candidato->partidoLigado());
    }
    if (k + distancia / 2 < n) {
        if (const Partido* partido = lista[k + distancia / 2]->partidoLigado()) {
            __builtin_prefetch(partido->getNome().data());
            __builtin_prefetch(partido->getColigacao());
        }
    }
    if (k + distancia / 4 < n) {
        const Partido* partido = lista[k + distancia / 4]->partidoLigado();
        if (partido != nullptr && partido->getColigacao() != nullptr) {
            __builtin_prefetch(partido->getColigacao()->nomesGuardados().data());
        }
    }
}

}  // namespace apurix
