// The memory of a run's records and of the names they hold: blocks that are never moved and are
// given back together when their owner goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "plataforma/Falha.hpp"

namespace apurix {

/// Copies the text to `destino`, which it must not overlap, and returns the end of the copy. Most
/// names are short: up to 32 bytes they take two loads and two stores that may overlap, where a
/// call of memcpy cost some fifteen instructions more (adversaria 1,227 to 1,215 million) and,
/// for the elected's names and the coalitions' of 17 to 32 bytes, 8 % of adversaria's time.
inline char* copiaTexto(char* destino, std::string_view texto) {
    const char* const de = texto.data();
    const std::size_t n = texto.size();
    if (n > 16 && n <= 32) {
        char primeiros[16], ultimos[16];
        std::memcpy(primeiros, de, 16);
        std::memcpy(ultimos, de + n - 16, 16);
        std::memcpy(destino, primeiros, 16);
        std::memcpy(destino + n - 16, ultimos, 16);
    } else if (n >= 8 && n <= 16) {
        std::uint64_t primeiros, ultimos;
        std::memcpy(&primeiros, de, 8);
        std::memcpy(&ultimos, de + n - 8, 8);
        std::memcpy(destino, &primeiros, 8);
        std::memcpy(destino + n - 8, &ultimos, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t primeiros, ultimos;
        std::memcpy(&primeiros, de, 4);
        std::memcpy(&ultimos, de + n - 4, 4);
        std::memcpy(destino, &primeiros, 4);
        std::memcpy(destino + n - 4, &ultimos, 4);
    } else if (n > 0 && n < 4) {
        destino[0] = de[0];
        destino[n / 2] = de[n / 2];
        destino[n - 1] = de[n - 1];
    } else if (n > 32) {
        std::memcpy(destino, de, n);
    }
    return destino + n;
}

/// Room handed out in order from large blocks, given back all at once when the arena goes. Its
/// owner passes it wherever records are made: the loader owns the arena of a file's records.
class Arena {
  public:
    Arena();
    ~Arena();

    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    /// The arena of what is made outside any load, by the model's plain constructors and
    /// operations (a program that links the records alone, the tests): it lasts until the
    /// program ends, which gives its blocks back.
    static Arena& doPrograma();

    /// The bytes of its blocks in use, all but the room left in the last one: what grows with
    /// every record or text it is given.
    std::size_t emUso() const;

    /// Sizes the next block for about `bytes` more, so that a large file fills few blocks. Only a
    /// hint: the block stays within a bound, whatever the hint.
    void preve(std::size_t bytes);

    /// Room for `bytes` bytes aligned for any record; it lives as long as the arena.
    void* reserva(std::size_t bytes, std::size_t alinhamento = alignof(std::max_align_t)) {
        // Every record and name of a file comes by here: the block in use serves it inline.
        const auto salto = (0 - reinterpret_cast<std::uintptr_t>(livre)) & (alinhamento - 1);
        if (static_cast<std::size_t>(fim - livre) < salto + bytes) {
            return emNovoBloco(bytes, alinhamento);
        }
        char* const lugar = livre + salto;
        livre = lugar + bytes;
        return lugar;
    }

    /// Texts inside `duradouro`, which its owner keeps as long as the arena, are then viewed where
    /// they lie by guarda instead of copied: a mapped file's names cost no memory of their own.
    void usaNoLugar(std::string_view duradouro) {
        noLugarDesde = reinterpret_cast<std::uintptr_t>(duradouro.data());
        noLugarAte = noLugarDesde + duradouro.size();
    }

    /// Whether the text lies inside what usaNoLugar gave.
    bool noLugar(std::string_view texto) const {
        const auto desde = reinterpret_cast<std::uintptr_t>(texto.data());
        return desde >= noLugarDesde && desde + texto.size() <= noLugarAte;
    }

    /// The text itself where it lies inside what usaNoLugar gave, or else a copy (copia).
    std::string_view guarda(std::string_view texto) {
        if (!texto.empty() && noLugar(texto)) return texto;
        return copia(texto);
    }

    /// A copy of the text that lives as long as the arena.
    std::string_view copia(std::string_view texto) {
        if (texto.empty()) return {};
        char* destino = static_cast<char*>(reserva(texto.size(), 1));
        copiaTexto(destino, texto);
        return {destino, texto.size()};
    }

    /// Room for `n` addresses of records, to be written before they are read.
    template <typename Registro>
    std::span<Registro*> enderecos(std::size_t n) {
        if (n > SIZE_MAX / sizeof(void*)) paraPorFaltaDeMemoria();
        return {static_cast<Registro**>(
                    reserva(std::size_t{n} * sizeof(Registro*), alignof(Registro*))),
                n};
    }

    /// A record made in the arena. Records are never destroyed one by one, so they must need no
    /// destructor.
    template <typename Registro, typename... Argumentos>
    Registro& cria(Argumentos&&... argumentos) {
        static_assert(std::is_trivially_destructible_v<Registro>);
        void* lugar = reserva(sizeof(Registro), alignof(Registro));
        return *std::construct_at(static_cast<Registro*>(lugar),
                                  std::forward<Argumentos>(argumentos)...);
    }

  private:
    struct Bloco;

    void* emNovoBloco(std::size_t bytes, std::size_t alinhamento);
    void novoBloco(std::size_t minimo);

    Bloco* ultimo = nullptr;
    char* livre = nullptr;
    char* fim = nullptr;
    std::size_t proximoBloco;
    std::uintptr_t noLugarDesde = 0;
    std::uintptr_t noLugarAte = 0;
};

}  // namespace apurix
