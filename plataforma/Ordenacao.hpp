// Sorting a list of records in descending order of an integer key, in time linear in the list:
// a national file ranks a million candidates.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace apurix {

/// Sorts `valores` in ascending order of their bits [primeiroBit, primeiroBit + bits), keeping
/// the order of values equal there. `auxiliar` is scratch space.
void ordenaPorBits(std::span<std::uint64_t> valores, std::span<std::uint64_t> auxiliar,
                   unsigned primeiroBit, unsigned bits);

/// Puts the list in descending order of its keys (a strictly greater key first), where
/// `chaves[k]` is the key of `lista[k]`, each computed once by the caller. Records with equal
/// keys keep the order they had, one of the orders a sort may give. The keys' room is reused.
template <typename Registro>
void ordenaDecrescente(std::vector<Registro*>& lista, std::vector<std::int64_t> chaves) {
    const std::size_t n = lista.size();
    if (n < 2) return;
    const auto [menor, maior] = std::minmax_element(chaves.begin(), chaves.end());
    // Each record becomes one word: its distance below the greatest key above its place in the
    // list. Distances fit when the keys span less than what the places leave free.
    const auto bitsDoLugar = static_cast<unsigned>(std::bit_width(n - 1));
    const std::uint64_t amplitude =
        static_cast<std::uint64_t>(*maior) - static_cast<std::uint64_t>(*menor);
    const auto bitsDaChave = static_cast<unsigned>(std::bit_width(amplitude));
    if (bitsDoLugar + bitsDaChave > 64) {
        std::vector<std::size_t> ordem(n);
        for (std::size_t k = 0; k < n; ++k) ordem[k] = k;
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&chaves](std::size_t a, std::size_t b) { return chaves[a] > chaves[b]; });
        std::vector<Registro*> ordenada(n);
        for (std::size_t k = 0; k < n; ++k) ordenada[k] = lista[ordem[k]];
        lista.swap(ordenada);
        return;
    }
    // The words are written over the keys, each once its key is read: a signed and an unsigned
    // integer of one size may share their room.
    const auto topo = static_cast<std::uint64_t>(*maior);
    const std::span<std::uint64_t> valores(reinterpret_cast<std::uint64_t*>(chaves.data()), n);
    for (std::size_t k = 0; k < n; ++k) {
        valores[k] = (topo - static_cast<std::uint64_t>(chaves[k])) << bitsDoLugar | k;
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
    std::vector<std::int64_t>().swap(chaves);
    for (std::size_t k = 0; k < n; ++k) {
        lista[k] = reinterpret_cast<Registro*>(static_cast<std::uintptr_t>(auxiliar[k]));
    }
}

}  // namespace apurix
