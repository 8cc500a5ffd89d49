// A list of record addresses for the links between records: the first few held in place, the
// rest in an arena, with 32-bit length and capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "plataforma/Arena.hpp"
#include "plataforma/Falha.hpp"

namespace apurix {

/// Addresses in the order they were appended, repeats included. Up to `emLinha` of them cost no
/// room of their own; beyond, a block of the arena each growth is given, which doubles when full.
/// A block outgrown is left in its arena, so a list whose length is known beforehand is given its
/// room at once. What may move the list takes the arena its new block comes from.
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
    void reserva(std::uint32_t total, Arena& arena) {
        if (total > cabem()) mudaPara(total, arena);
    }

    /// Appends the address; a list of 2^32 - 1 addresses stops the program, as no file of a
    /// size a machine can hold brings that many links.
    void acrescenta(Registro* item, Arena& arena) {
        // A list given its room beforehand, as the loader gives every party's, takes it here.
        if (tamanho < capacidade) {
            fora[tamanho++] = item;
            return;
        }
        if (tamanho == cabem()) {
            if (tamanho == UINT32_MAX) falhaInterna("ListaCurta", "itens demais numa lista");
            mudaPara(static_cast<std::uint32_t>(
                         std::min<std::uint64_t>(std::uint64_t{2} * tamanho, UINT32_MAX)),
                     arena);
        }
        (capacidade == 0 ? dentro : fora)[tamanho++] = item;
    }

    /// Asks for the room `adiante` addresses past the last, for writing, where the list has room
    /// of its own there: lists filled side by side, an address at a time, have their next lines
    /// on the way. Always inlined: to g++ a function whose only effect is a prefetch is pure.
    [[gnu::always_inline]] void antecipaAcrescimo(std::uint32_t adiante) const {
        if (capacidade > tamanho && capacidade - tamanho > adiante) {
            __builtin_prefetch(fora + tamanho + adiante, 1);
        }
    }

    /// Makes the list, which must be empty, take its next `lugar.size()` addresses in `lugar`,
    /// a block of the arena that other lists come to view afterwards.
    void reservaEm(std::span<Registro*> lugar) {
        if (tamanho != 0) falhaInterna("ListaCurta", "lugar dado a uma lista que não está vazia");
        if (lugar.empty()) return;
        fora = lugar.data();
        capacidade = quantos(lugar.size());
    }

    /// Appends the addresses of `depois`, which live as long as the list. When they lie right
    /// after the list's own in one block, as in the one reservaEm gave and the list filled, or
    /// when the list is empty, it views them where they are, with no copy; a later append then
    /// moves it out, so that nothing is written into them through it.
    void acrescentaTodos(std::span<Registro*> depois, Arena& arena) {
        if (depois.empty()) return;
        const std::uint32_t mais = quantos(depois.size());
        if (mais > UINT32_MAX - tamanho) falhaInterna("ListaCurta", "itens demais numa lista");
        if (tamanho == 0 || (capacidade == tamanho && fora + tamanho == depois.data())) {
            if (tamanho == 0) fora = depois.data();
            tamanho += mais;
            capacidade = tamanho;
            return;
        }
        reserva(tamanho + mais, arena);
        std::copy(depois.begin(), depois.end(), (capacidade == 0 ? dentro : fora) + tamanho);
        tamanho += mais;
    }

  private:
    static std::uint32_t quantos(std::size_t n) {
        if (n > UINT32_MAX) falhaInterna("ListaCurta", "itens demais numa lista");
        return static_cast<std::uint32_t>(n);
    }

    std::uint32_t cabem() const { return capacidade == 0 ? emLinha : capacidade; }

    void mudaPara(std::uint32_t nova, Arena& arena) {
        auto** bloco = static_cast<Registro**>(
            arena.reserva(std::size_t{nova} * sizeof(Registro*), alignof(Registro*)));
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
