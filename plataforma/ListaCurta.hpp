// A list of record addresses for the links between records: the first few held in place, the
// rest in the arena of the run, with a 32-bit length and no capacity field.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "plataforma/Arena.hpp"
#include "plataforma/Falha.hpp"

namespace apurix {

/// Addresses in the order they were appended, repeats included. Up to `emLinha` of them cost no
/// room of their own; beyond, a block of the arena whose capacity is the length rounded up to a
/// power of two, so that growth stays geometric without a field to remember it. A block
/// outgrown is left in the arena: the lists of a run never add up to more than twice their
/// final room.
template <typename Registro, std::uint32_t emLinha>
class ListaCurta {
    static_assert(emLinha >= 1);

  public:
    ListaCurta() = default;

    // Lists live inside records, which are never copied.
    ListaCurta(const ListaCurta&) = delete;
    ListaCurta& operator=(const ListaCurta&) = delete;

    std::uint32_t qtd() const { return tamanho; }

    std::span<Registro* const> itens() const {
        return {tamanho <= emLinha ? dentro : fora, tamanho};
    }

    /// Appends the address; a list of 2^32 - 1 addresses stops the program, as no file of a
    /// size a machine can hold brings that many links.
    void acrescenta(Registro* item) {
        if (tamanho < emLinha) {
            dentro[tamanho] = item;
        } else if (tamanho == UINT32_MAX) {
            falhaInterna("ListaCurta", "itens demais numa lista");
        } else if (tamanho == emLinha || std::has_single_bit(tamanho)) {
            // Full: the addresses move to a block twice as large.
            Registro** bloco = novoBloco(std::bit_ceil(std::size_t{tamanho} + 1));
            std::copy_n(itens().data(), tamanho, bloco);
            bloco[tamanho] = item;
            fora = bloco;
        } else {
            fora[tamanho] = item;
        }
        ++tamanho;
    }

  private:
    static Registro** novoBloco(std::size_t capacidade) {
        return static_cast<Registro**>(
            Arena::daVez().reserva(capacidade * sizeof(Registro*), alignof(Registro*)));
    }

    // Which member is in use follows from the length alone.
    union {
        Registro* dentro[emLinha] = {};
        Registro** fora;
    };
    std::uint32_t tamanho = 0;
};

}  // namespace apurix
