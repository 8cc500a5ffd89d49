// A table from texts to values for the indexes of a run: by open addressing over one array of
// slots, with the entries in blocks, so that no entry costs an allocation of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "plataforma/Falha.hpp"

namespace apurix {

/// Texts to values. The texts are not copied: each key must outlive the table.
template <typename Valor>
class Tabela {
  public:
    struct Entrada {
        std::string_view chave;
        Valor valor;
    };

    /// The entry of `chave`, or null.
    Entrada* procura(std::string_view chave) {
        if (lugares.empty()) return nullptr;
        const std::uint32_t marca = marcaDe(chave);
        for (std::size_t i = marca & mascara();; i = (i + 1) & mascara()) {
            const std::uint64_t lugar = lugares[i];
            if (lugar == 0) return nullptr;
            Entrada& entrada = entradas[(lugar & 0xffffffff) - 1];
            if (lugar >> 32 == marca && entrada.chave == chave) return &entrada;
        }
    }

    /// Adds `chave`, which is not there yet and whose text must outlive the table.
    Entrada& acrescenta(std::string_view chave) {
        if (4 * (entradas.size() + 1) > 3 * lugares.size()) cresce();
        if (entradas.size() >= 0xffffffff) falhaInterna("Tabela", "entradas demais");
        Entrada& entrada = entradas.emplace_back(Entrada{chave, Valor{}});
        coloca(marcaDe(chave), entradas.size());
        return entrada;
    }

  private:
    static std::uint32_t marcaDe(std::string_view chave) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(chave) >> 32);
    }

    std::size_t mascara() const { return lugares.size() - 1; }

    // A slot holds the entry's mark and its number counted from 1, so that 0 is a free slot.
    void coloca(std::uint32_t marca, std::size_t numero) {
        std::size_t i = marca & mascara();
        while (lugares[i] != 0) i = (i + 1) & mascara();
        lugares[i] = std::uint64_t{marca} << 32 | numero;
    }

    void cresce() {
        std::vector<std::uint64_t> antigos(std::max<std::size_t>(64, 2 * lugares.size()), 0);
        antigos.swap(lugares);
        for (const std::uint64_t lugar : antigos) {
            if (lugar != 0) coloca(static_cast<std::uint32_t>(lugar >> 32), lugar & 0xffffffff);
        }
    }

    std::vector<std::uint64_t> lugares;
    std::deque<Entrada> entradas;
};

}  // namespace apurix
