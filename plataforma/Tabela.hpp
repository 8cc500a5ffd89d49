// A table from texts to values for the indexes of a run: by open addressing over one array of
// slots, with the entries in Blocos, so that no entry costs an allocation of its own. Slots and
// entries come straight from the system, which hands them out already cleared. The texts are
// placed by a keyed hash, so that the probes stay short whatever names a file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plataforma/Blocos.hpp"
#include "plataforma/Espalhamento.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Memoria.hpp"

namespace apurix {

/// Texts to values. The texts are not copied: each key must outlive the table. Entries never
/// move: a reference to one holds, however much the table grows, until the table goes, so that
/// callers keep pointers to entries instead of looking their keys up again.
template <typename Valor>
class Tabela {
  public:
    struct Entrada {
        std::string_view chave;
        Valor valor;
    };

    Tabela() = default;
    Tabela(const Tabela&) = delete;
    Tabela& operator=(const Tabela&) = delete;

    ~Tabela() { devolveMemoria(lugares, tamanho * sizeof(std::uint64_t)); }

    /// The entry of `chave`; when there is none, a new one with an empty value, whose key the
    /// caller then points at a text that outlives the table. `nova` says which. One hash and one
    /// walk of the slots serve both the search and the addition.
    Entrada& obtem(std::string_view chave, bool& nova) {
        return busca(chave, marcaDe(chave), nova);
    }

    /// The mark that places `chave`, its first slot asked for from memory: a caller with several
    /// keys to look up asks for all their slots before the first lookup, so that their cache
    /// misses overlap instead of following one another. The mark, the key's in any table, serves
    /// `obtem` at any time; the slot asked for is the one it probes first until the table grows.
    std::uint32_t antecipa(std::string_view chave) const {
        const std::uint32_t marca = marcaDe(chave);
        if (tamanho != 0) __builtin_prefetch(&lugares[marca & mascara()]);
        return marca;
    }

    /// The same as the other `obtem`, for the key whose place `antecipa` gave.
    Entrada& obtem(std::string_view chave, std::uint32_t marca, bool& nova) {
        return busca(chave, marca, nova);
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

    /// Does `faz` with the value of every entry, in the order they were added.
    template <typename Faz>
    void paraCada(Faz faz) {
        entradas.paraCada([&faz](Entrada& entrada) { faz(entrada.valor); });
    }

  private:
    static std::uint32_t marcaDe(std::string_view chave) {
        return static_cast<std::uint32_t>(espalha(chave) >> 32);
    }

    std::size_t mascara() const { return tamanho - 1; }

    // The entry of the key, or a new one in the first free slot of its walk.
    Entrada& busca(std::string_view chave, std::uint32_t marca, bool& nova) {
        nova = false;
        if (entradas.quantos() >= limite) cresce(tamanho == 0 ? 64 : 4 * tamanho);
        std::size_t i = marca & mascara();
        for (;; i = (i + 1) & mascara()) {
            const std::uint64_t lugar = lugares[i];
            if (lugar == 0) break;
            if (lugar >> 32 == marca) {
                Entrada& achada = entradas[(lugar & 0xffffffff) - 1];
                if (mesmoTexto(achada.chave, chave)) return achada;
            }
        }
        Entrada& criada = entradas.acrescenta();
        criada.chave = chave;
        lugares[i] = std::uint64_t{marca} << 32 | entradas.quantos();
        nova = true;
        return criada;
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
    // The entries, numbered in 32 bits as the slots number them.
    Blocos<Entrada> entradas;
};

}  // namespace apurix
