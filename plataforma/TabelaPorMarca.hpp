// A table of values found by a mark of their keys and a test of the caller's, with no key kept:
// the slots and blocks of entries under the run's text indexes, and the index of folded names,
// whose key the caller can make again from the value on the rare probe that needs it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "plataforma/Espalhamento.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Memoria.hpp"

namespace apurix {

/// Values by open addressing over one array of slots, each holding 32 bits of its key's hash
/// (the mark) and the number of its entry, so that a probe looks at an entry only when the marks
/// agree. Entries lie in blocks, so that none costs an allocation of its own, and never move: a
/// reference to one holds until the table goes. Slots and entries come straight from the system,
/// which hands them out already cleared.
template <typename Valor>
class TabelaPorMarca {
  public:
    TabelaPorMarca() = default;
    TabelaPorMarca(const TabelaPorMarca&) = delete;
    TabelaPorMarca& operator=(const TabelaPorMarca&) = delete;

    ~TabelaPorMarca() {
        paraCada([](Valor& valor) { std::destroy_at(&valor); });
        for (std::size_t b = 0; b < blocos.size() && blocos[b] != nullptr; ++b) {
            devolveMemoria(blocos[b], tamanhoDoBloco(b) * sizeof(Valor));
        }
        devolveMemoria(lugares, tamanho * sizeof(std::uint64_t));
    }

    /// The mark of a key, by the run's keyed hash: keys placed by it keep their probes short
    /// whatever a file holds.
    static std::uint32_t marcaDe(std::string_view chave) {
        return static_cast<std::uint32_t>(espalha(chave) >> 32);
    }

    /// Asks for the first slot of `marca` from memory: a caller with several keys to look up asks
    /// for all their slots before the first lookup, so that their cache misses overlap. The slot
    /// is the one probed first until the table grows.
    void antecipa(std::uint32_t marca) const {
        if (tamanho != 0) __builtin_prefetch(&lugares[marca & mascara()]);
    }

    /// The first value of mark `marca` for which `eDaChave` holds, or else a new one, value
    /// initialised, in the first free slot of the walk. `nova` says which.
    template <typename EDaChave>
    Valor& obtem(std::uint32_t marca, EDaChave eDaChave, bool& nova) {
        nova = false;
        if (quantas >= limite) cresce(tamanho == 0 ? 64 : 4 * tamanho);
        std::size_t i = marca & mascara();
        for (;; i = (i + 1) & mascara()) {
            const std::uint64_t lugar = lugares[i];
            if (lugar == 0) break;
            if (lugar >> 32 == marca) {
                Valor& achado = entrada((lugar & 0xffffffff) - 1);
                if (eDaChave(static_cast<const Valor&>(achado))) return achado;
            }
        }
        if (proxima == fimDoBloco) abreBloco();
        Valor* criado = std::construct_at(proxima++);
        ++quantas;
        lugares[i] = std::uint64_t{marca} << 32 | quantas;
        nova = true;
        return *criado;
    }

    /// Slots for `total` entries at once, when their number is known before they are added: the
    /// table then never grows, nor places its entries again, until they are all in.
    void reserva(std::size_t total) {
        // Doubling, as a table sized once has nothing to place again: the fewest slots that take
        // them.
        if (total <= limite) return;
        std::size_t novoTamanho = tamanho == 0 ? 64 : tamanho;
        while (total > 3 * novoTamanho / 4) novoTamanho *= 2;
        if (novoTamanho > tamanho) cresce(novoTamanho);
    }

    /// Does `faz` with every value, in the order they were added.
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
    // Blocks of entries double in size from the first: entry k is found without a search.
    static constexpr std::size_t primeiroBloco = 64;

    static std::size_t blocoDe(std::size_t k) {
        return static_cast<std::size_t>(std::bit_width(k / primeiroBloco + 1)) - 1;
    }
    static std::size_t tamanhoDoBloco(std::size_t bloco) { return primeiroBloco << bloco; }

    Valor& entrada(std::size_t k) {
        const std::size_t bloco = blocoDe(k);
        return blocos[bloco][k - primeiroBloco * ((std::size_t{1} << bloco) - 1)];
    }

    std::size_t mascara() const { return tamanho - 1; }

    // The block where the next entry goes, when the last is full; its end is set no further
    // than the last entry a slot can number, so that the one after it comes here to stop.
    void abreBloco() {
        if (quantas >= 0xffffffff) falhaInterna("Tabela", "entradas demais");
        const std::size_t bloco = blocoDe(quantas);
        blocos[bloco] = static_cast<Valor*>(reservaMemoria(tamanhoDoBloco(bloco) * sizeof(Valor)));
        proxima = blocos[bloco];
        fimDoBloco = proxima + std::min(tamanhoDoBloco(bloco), 0xffffffff - quantas);
    }

    // A slot holds the entry's mark and its number counted from 1, so that 0 is a free slot.
    void coloca(std::uint32_t marca, std::size_t numero) {
        std::size_t i = marca & mascara();
        while (lugares[i] != 0) i = (i + 1) & mascara();
        lugares[i] = std::uint64_t{marca} << 32 | numero;
    }

    // To `novoTamanho`, a power of two. Full, the slots grow fourfold, so that those of a table
    // that ends with n entries are placed again for about n / 3 of them, not n: adversaria
    // 1,012.0 -> 975.8 million instructions, colisoes 267.0 -> 262.2, for slots of 11 to 43 bytes
    // an entry instead of 11 to 21.
    void cresce(std::size_t novoTamanho) {
        std::uint64_t* antigos = lugares;
        const std::size_t antigoTamanho = tamanho;
        tamanho = novoTamanho;
        limite = 3 * tamanho / 4;
        lugares = static_cast<std::uint64_t*>(reservaMemoria(tamanho * sizeof(std::uint64_t)));
        for (std::size_t k = 0; k < antigoTamanho; ++k) {
            const std::uint64_t lugar = antigos[k];
            if (lugar != 0) coloca(static_cast<std::uint32_t>(lugar >> 32), lugar & 0xffffffff);
        }
        devolveMemoria(antigos, antigoTamanho * sizeof(std::uint64_t));
    }

    std::uint64_t* lugares = nullptr;
    std::size_t tamanho = 0;
    std::size_t limite = 0;  // the entries that make the slots grow, three quarters of them
    // Enough blocks for the 2^32 - 1 entries a slot can number.
    std::array<Valor*, 27> blocos{};
    std::size_t quantas = 0;
    // Where the next entry goes, in the last block, and that block's end.
    Valor* proxima = nullptr;
    Valor* fimDoBloco = nullptr;
};

}  // namespace apurix
