// A list of values in blocks that double in size and never move, straight from the system: the
// entries of the text indexes, and the parties the warnings compare once a file is read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "plataforma/Falha.hpp"
#include "plataforma/Memoria.hpp"

namespace apurix {

/// Values appended in order, numbered from 0, at most 2^32 - 1 of them, the most a slot of Tabela
/// numbers. A value never moves: a reference to one holds until the list goes, and growing the
/// list copies nothing, nor leaves a copy behind, as a vector's doubling does. The blocks come
/// already cleared.
template <typename Valor>
class Blocos {
  public:
    Blocos() = default;
    Blocos(const Blocos&) = delete;
    Blocos& operator=(const Blocos&) = delete;

    ~Blocos() {
        paraCada([](Valor& valor) { std::destroy_at(&valor); });
        for (std::size_t b = 0; b < blocos.size() && blocos[b] != nullptr; ++b) {
            devolveMemoria(blocos[b], tamanhoDoBloco(b) * sizeof(Valor));
        }
    }

    std::size_t quantos() const { return quantas; }

    /// A new value, value initialised, after the last.
    Valor& acrescenta() {
        if (proxima == fimDoBloco) abreBloco();
        ++quantas;
        return *std::construct_at(proxima++);
    }

    Valor& operator[](std::size_t k) {
        const std::size_t bloco = blocoDe(k);
        return blocos[bloco][k - primeiroBloco * ((std::size_t{1} << bloco) - 1)];
    }

    /// Does `faz` with every value, in order.
    template <typename Faz>
    void paraCada(Faz faz) {
        std::size_t resto = quantas;
        for (std::size_t b = 0; resto > 0; ++b) {
            const std::size_t nesteBloco = std::min(resto, tamanhoDoBloco(b));
            for (std::size_t k = 0; k < nesteBloco; ++k) faz(blocos[b][k]);
            resto -= nesteBloco;
        }
    }

  private:
    // Blocks double in size from the first: value k is found without a search.
    static constexpr std::size_t primeiroBloco = 64;

    static std::size_t blocoDe(std::size_t k) {
        return static_cast<std::size_t>(std::bit_width(k / primeiroBloco + 1)) - 1;
    }
    static std::size_t tamanhoDoBloco(std::size_t bloco) { return primeiroBloco << bloco; }

    // The block where the next value goes, when the last is full; its end is set no further
    // than the last value a number of 32 bits takes, so that the one after it comes here to stop.
    void abreBloco() {
        if (quantas >= 0xffffffff) falhaInterna("Blocos", "valores demais");
        const std::size_t bloco = blocoDe(quantas);
        blocos[bloco] = static_cast<Valor*>(reservaMemoria(tamanhoDoBloco(bloco) * sizeof(Valor)));
        proxima = blocos[bloco];
        fimDoBloco = proxima + std::min(tamanhoDoBloco(bloco), 0xffffffff - quantas);
    }

    // Enough blocks for 2^32 - 1 values.
    std::array<Valor*, 27> blocos{};
    std::size_t quantas = 0;
    // Where the next value goes, in the last block, and that block's end.
    Valor* proxima = nullptr;
    Valor* fimDoBloco = nullptr;
};

}  // namespace apurix
