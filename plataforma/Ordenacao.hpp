// Sorting a list of records in descending order of an integer key, in time linear in the list:
// a national file ranks a million candidates.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace apurix {

/// Sorts `valores` in ascending order of their bits [primeiroBit, primeiroBit + bits), keeping
/// the order of values equal there. `auxiliar` is scratch space.
void ordenaPorBits(std::vector<std::uint64_t>& valores, std::vector<std::uint64_t>& auxiliar,
                   unsigned primeiroBit, unsigned bits);

/// Puts the list in descending order of `chave` (a strictly greater key first); records with
/// equal keys keep the order they had, one of the orders a sort may give.
template <typename Registro, typename Chave>
void ordenaDecrescente(std::vector<Registro*>& lista, Chave chave) {
    const std::size_t n = lista.size();
    if (n < 2) return;
    std::int64_t menor = std::numeric_limits<std::int64_t>::max();
    std::int64_t maior = std::numeric_limits<std::int64_t>::min();
    for (const Registro* registro : lista) {
        const std::int64_t k = chave(*registro);
        menor = std::min(menor, k);
        maior = std::max(maior, k);
    }
    // Each record becomes one word: its distance below the greatest key above its place in the
    // list. Distances fit when the keys span less than what the places leave free.
    const auto bitsDoLugar = static_cast<unsigned>(std::bit_width(n - 1));
    const std::uint64_t amplitude =
        static_cast<std::uint64_t>(maior) - static_cast<std::uint64_t>(menor);
    const auto bitsDaChave = static_cast<unsigned>(std::bit_width(amplitude));
    if (bitsDoLugar + bitsDaChave > 64) {
        std::stable_sort(
            lista.begin(), lista.end(),
            [&chave](const Registro* a, const Registro* b) { return chave(*a) > chave(*b); });
        return;
    }
    std::vector<std::uint64_t> valores(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint64_t distancia =
            static_cast<std::uint64_t>(maior) - static_cast<std::uint64_t>(chave(*lista[k]));
        valores[k] = distancia << bitsDoLugar | k;
    }
    std::vector<std::uint64_t> auxiliar(n);
    ordenaPorBits(valores, auxiliar, bitsDoLugar, bitsDaChave);
    // The records in their new order pass through the scratch words, so that no third list is
    // needed.
    static_assert(sizeof(std::uintptr_t) <= sizeof(std::uint64_t));
    const std::uint64_t mascara = (std::uint64_t{1} << bitsDoLugar) - 1;
    for (std::size_t k = 0; k < n; ++k) {
        auxiliar[k] = reinterpret_cast<std::uintptr_t>(lista[valores[k] & mascara]);
    }
    std::vector<std::uint64_t>().swap(valores);
    for (std::size_t k = 0; k < n; ++k) {
        lista[k] = reinterpret_cast<Registro*>(static_cast<std::uintptr_t>(auxiliar[k]));
    }
}

}  // namespace apurix
