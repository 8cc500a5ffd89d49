// A list of record addresses for the links between records: the first few held in place, the
// rest in one heap block, with a 32-bit length and no capacity field.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "plataforma/Falha.hpp"

namespace apurix {

/// Addresses in the order they were appended, repeats included. Up to `emLinha` of them cost no
/// allocation; beyond, a block whose capacity is the length rounded up to a power of two, so
/// that growth stays geometric without a field to remember it.
template <typename Registro, std::uint32_t emLinha>
class ListaCurta {
    static_assert(emLinha >= 1);

  public:
    ListaCurta() = default;

    // Lists live inside records, which are never copied.
    ListaCurta(const ListaCurta&) = delete;
    ListaCurta& operator=(const ListaCurta&) = delete;

    ~ListaCurta() {
        if (tamanho > emLinha) alocador().deallocate(fora, capacidade());
    }

    std::uint32_t qtd() const { return tamanho; }

    std::span<Registro* const> itens() const {
        return {tamanho <= emLinha ? dentro : fora, tamanho};
    }

    /// Appends the address; a list of 2^32 - 1 addresses stops the program, as no file of a
    /// size a machine can hold brings that many links.
    void acrescenta(Registro* item) {
        if (tamanho < emLinha) {
            dentro[tamanho] = item;
        } else if (tamanho == emLinha) {
            // The addresses held in place move to the first block.
            Registro** bloco = alocador().allocate(std::bit_ceil(std::size_t{tamanho} + 1));
            std::copy_n(dentro, emLinha, bloco);
            bloco[tamanho] = item;
            fora = bloco;
        } else {
            if (tamanho == UINT32_MAX) falhaInterna("ListaCurta", "itens demais numa lista");
            if (std::has_single_bit(tamanho)) cresce();
            fora[tamanho] = item;
        }
        ++tamanho;
    }

  private:
    static std::allocator<Registro*> alocador() { return {}; }

    // The capacity of the block of a list longer than what is held in place.
    std::size_t capacidade() const { return std::bit_ceil(std::size_t{tamanho}); }

    // Called when the block is full: its capacity equals the length, a power of two.
    void cresce() {
        Registro** bloco = alocador().allocate(std::size_t{2} * tamanho);
        std::copy_n(fora, tamanho, bloco);
        alocador().deallocate(fora, tamanho);
        fora = bloco;
    }

    // Which member is in use follows from the length alone.
    union {
        Registro* dentro[emLinha] = {};
        Registro** fora;
    };
    std::uint32_t tamanho = 0;
};

}  // namespace apurix
