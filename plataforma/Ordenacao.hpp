// Sorting a list of records in descending order of an integer key, in time linear in the list:
// a national file ranks a million candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plataforma/Memoria.hpp"

namespace apurix {

/// The places of the keys in descending order of key (a strictly greater key first): element k
/// is the place in `chaves` of the k-th. Equal keys keep their order, one of the orders a sort
/// may give. The keys' room serves the sort, and what it holds afterwards is unspecified: a
/// caller may use it for a list of the same length.
std::vector<std::uint64_t> ordemDecrescente(std::vector<std::int64_t>& chaves);

/// Puts the list in descending order of its keys, where `chaves[k]` is the key of `lista[k]`,
/// each computed once by the caller; records with equal keys keep the order they had.
template <typename Registro>
void ordenaDecrescente(std::vector<Registro*>& lista, std::vector<std::int64_t> chaves) {
    if (lista.size() < 2) return;
    const std::vector<std::uint64_t> ordem = ordemDecrescente(chaves);
    std::vector<Registro*> ordenada;
    reservaComPaginasGrandes(ordenada, lista.size());
    for (const std::uint64_t lugar : ordem) ordenada.push_back(lista[lugar]);
    lista.swap(ordenada);
}

}  // namespace apurix
