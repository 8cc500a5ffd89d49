// Records asked for ahead of the report loops that visit them in an order other than memory's,
// and a file's bytes ahead of the check that reads them first.
#pragma once

#include <cstddef>
#include <span>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"

namespace apurix {

// How far ahead a loop asks: a record sixteen places on, and what it points to at half that
// distance, the record by then in cache. A prefetch never faults and changes no result; the
// helpers only read records, and make nothing that the report would make later. They are always
// inlined: to g++ a function whose only effects are prefetches is pure, and it drops its calls.
inline constexpr std::size_t distancia = 16;

/// In a loop over the list, at place k: asks for the record `distancia` places ahead and for the
/// text `texto(registro)` points into, `distancia / 2` places ahead. With and without, medians
/// of 31 interleaved rounds on one CPU: the party summary 17.0 and 53.0 ms on adversaria, 6.1
/// and 19.3 on colisoes; the coalition summary 33.7 and 61.8, 12.1 and 21.4; the comparison's
/// marks 42.2 and 48.8 on nacao, 35.1 and 42.2 on adversaria.
template <typename Registro, typename Texto>
[[gnu::always_inline]] inline void antecipa(std::span<Registro* const> lista, std::size_t k,
                                            Texto&& texto) {
    if (k + distancia < lista.size()) __builtin_prefetch(lista[k + distancia]);
    if (k + distancia / 2 < lista.size()) __builtin_prefetch(texto(*lista[k + distancia / 2]));
}

/// The same for a candidate's report line, which reads five things, each found through the one
/// before: the name and the party, the party's name and coalition, the coalition's names. Each
/// is asked for a few places after the record it is found through. The most voted report, with
/// and without: 17.2 and 28.0 ms on nacao, 12.3 and 20.6 on adversaria.
[[gnu::always_inline]] inline void antecipaLinhaDeCandidato(std::span<Candidato* const> lista,
                                                            std::size_t k) {
    const std::size_t n = lista.size();
    if (k + distancia < n) __builtin_prefetch(lista[k + distancia]);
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
            __builtin_prefetch(partido->getColigacao()->nomesJaFeitos().data());
        }
    }
}

/// In the UTF-8 check of a file's text, window by window: the bytes 2 KiB ahead of `lugar`,
/// which come from memory, not from the cache, on their first read. With and without, and the
/// file mapped at once, nacao 0.98 to 0.99 of the time (21 to 41 interleaved rounds, eight
/// series); ahead by 512 bytes to 16 KiB, the same within the noise.
[[gnu::always_inline]] inline void antecipaArquivo(const char* lugar) {
    __builtin_prefetch(lugar + 2048);
}

}  // namespace apurix
