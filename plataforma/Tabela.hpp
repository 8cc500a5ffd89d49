// A table from texts to values for the indexes of a run, over the slots and blocks of entries
// of TabelaPorMarca, each entry keeping its key. The texts are placed by a keyed hash, so that
// the probes stay short whatever names a file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plataforma/Mascaras.hpp"
#include "plataforma/TabelaPorMarca.hpp"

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

    /// The entry of `chave`; when there is none, a new one with an empty value, whose key the
    /// caller then points at a text that outlives the table. `nova` says which. One hash and one
    /// walk of the slots serve both the search and the addition.
    Entrada& obtem(std::string_view chave, bool& nova) {
        return obtem(chave, TabelaPorMarca<Entrada>::marcaDe(chave), nova);
    }

    /// The mark that places `chave`, its first slot asked for from memory: a caller with several
    /// keys to look up asks for all their slots before the first lookup, so that their cache
    /// misses overlap instead of following one another. The mark, the key's in any table, serves
    /// `obtem` at any time; the slot asked for is the one it probes first until the table grows.
    std::uint32_t antecipa(std::string_view chave) const {
        const std::uint32_t marca = TabelaPorMarca<Entrada>::marcaDe(chave);
        entradas.antecipa(marca);
        return marca;
    }

    /// The same as the other `obtem`, for the key whose place `antecipa` gave.
    Entrada& obtem(std::string_view chave, std::uint32_t marca, bool& nova) {
        Entrada& entrada = entradas.obtem(
            marca, [chave](const Entrada& achada) { return mesmoTexto(achada.chave, chave); },
            nova);
        if (nova) entrada.chave = chave;
        return entrada;
    }

    /// Slots for `total` entries at once, when their number is known before they are added: the
    /// table then never grows, nor places its entries again, until they are all in.
    void reserva(std::size_t total) { entradas.reserva(total); }

    /// Does `faz` with the value of every entry, in the order they were added.
    template <typename Faz>
    void paraCada(Faz faz) {
        entradas.paraCada([&faz](Entrada& entrada) { faz(entrada.valor); });
    }

  private:
    TabelaPorMarca<Entrada> entradas;
};

}  // namespace apurix
