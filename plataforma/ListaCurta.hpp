// A list of record addresses for the links between records: the first few held in place, the
// rest in the arena of the run, with 32-bit length and capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "plataforma/Arena.hpp"
#include "plataforma/Falha.hpp"

namespace apurix {

/// Addresses in the order they were appended, repeats included. Up to `emLinha` of them cost no
/// room of their own; beyond, a block of the arena that doubles when full. A block outgrown is
/// left in the arena, so a list whose length is known beforehand is given its room at once.
template <typename Registro, std::uint32_t emLinha>
class ListaCurta {
    static_assert(emLinha >= 1);

  public:
    ListaCurta() = default;

    // Lists live inside records, which are never copied.
    ListaCurta(const ListaCurta&) = delete;
    ListaCurta& operator=(const ListaCurta&) = delete;

    std::uint32_t qtd() const { return tamanho; }

    std::span<Registro* const> itens() const { return {capacidade == 0 ? dentro : fora, tamanho}; }

    /// Room for `total` addresses in all, so that the list does not move until it holds them.
    void reserva(std::uint32_t total) {
        if (total > cabem()) mudaPara(total);
    }

    /// Appends the address; a list of 2^32 - 1 addresses stops the program, as no file of a
    /// size a machine can hold brings that many links.
    void acrescenta(Registro* item) {
        if (tamanho == cabem()) {
            if (tamanho == UINT32_MAX) falhaInterna("ListaCurta", "itens demais numa lista");
            mudaPara(static_cast<std::uint32_t>(
                std::min<std::uint64_t>(std::uint64_t{2} * tamanho, UINT32_MAX)));
        }
        (capacidade == 0 ? dentro : fora)[tamanho++] = item;
    }

  private:
    std::uint32_t cabem() const { return capacidade == 0 ? emLinha : capacidade; }

    void mudaPara(std::uint32_t nova) {
        auto** bloco = static_cast<Registro**>(
            Arena::daVez().reserva(std::size_t{nova} * sizeof(Registro*), alignof(Registro*)));
        std::copy_n(itens().data(), tamanho, bloco);
        fora = bloco;
        capacidade = nova;
    }

    // Which member is in use follows from the capacity: none while the items are in place.
    union {
        Registro* dentro[emLinha] = {};
        Registro** fora;
    };
    std::uint32_t tamanho = 0;
    std::uint32_t capacidade = 0;
};

}  // namespace apurix
