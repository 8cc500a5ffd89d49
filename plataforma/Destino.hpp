// Where a text goes piece by piece: a line of the console, or a text in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "plataforma/Texto.hpp"

namespace apurix {

/// Takes a text as pieces appended in order, texts and integers. A piece is copied into the room
/// the destination has; one longer than the room left goes to `transborda`, which may write it
/// out from where it lies, so that a name as long as a file is never copied into a line.
class Destino {
  public:
    Destino(const Destino&) = delete;
    Destino& operator=(const Destino&) = delete;

    void acrescenta(std::string_view pedaco) {
        // Every piece of every report line comes by here: the room serves it inline.
        if (pedaco.size() <= static_cast<std::size_t>(fim - cursor)) {
            cursor = copia(pedaco, cursor);
        } else {
            transborda(pedaco);
        }
    }

    /// The integer in plain decimal, as `decimal` writes it.
    void acrescentaDecimal(std::int64_t valor) {
        // Written straight into the room when the longest number fits there.
        if (static_cast<std::size_t>(fim - cursor) >= maiorDecimal) {
            cursor = escreveDecimal(valor, cursor);
        } else {
            acrescentaDecimalAParte(valor);
        }
    }

    /// Appends the pieces that `pecas(destino)` appends, `bytes` bytes at most in all, a number
    /// counted as `maiorDecimal`. When they fit the room left, as nearly every report line does,
    /// the room is looked at once, and they are written by a cursor that stays in a register:
    /// the destination's own is read again after every byte stored, which may be any object's.
    template <typename Pecas>
    void acrescentaJuntos(std::size_t bytes, Pecas&& pecas) {
        if (bytes <= static_cast<std::size_t>(fim - cursor)) {
            NoLugar noLugar(*this);
            pecas(noLugar);
        } else {
            pecas(*this);
        }
    }

  protected:
    constexpr Destino() = default;

    /// Copies the piece to `destino` and returns the end of the copy. A piece of up to 32 bytes,
    /// as most names are, is copied by two moves that may overlap, within the piece, with no call.
    static char* copia(std::string_view pedaco, char* destino) {
        const std::size_t n = pedaco.size();
        const char* origem = pedaco.data();
        if (n > 32) return std::copy(pedaco.begin(), pedaco.end(), destino);
        if (n >= 16) {
            movePedaco<16>(origem, destino, n);
        } else if (n >= 8) {
            movePedaco<8>(origem, destino, n);
        } else if (n >= 4) {
            movePedaco<4>(origem, destino, n);
        } else if (n > 0) {
            destino[0] = origem[0];
            destino[n / 2] = origem[n / 2];
            destino[n - 1] = origem[n - 1];
        }
        return destino + n;
    }
    ~Destino() = default;

    /// Takes a piece longer than the room between `cursor` and `fim`, which it may set anew.
    virtual void transborda(std::string_view pedaco) = 0;

    char* cursor = nullptr;
    char* fim = nullptr;

  private:
    // Writes pieces known to fit the destination's room, and moves its cursor past them when it
    // goes.
    class NoLugar {
      public:
        explicit NoLugar(Destino& destino) : destino(destino), cursor(destino.cursor) {}
        NoLugar(const NoLugar&) = delete;
        NoLugar& operator=(const NoLugar&) = delete;
        ~NoLugar() { destino.cursor = cursor; }

        void acrescenta(std::string_view pedaco) { cursor = copia(pedaco, cursor); }
        void acrescentaDecimal(std::int64_t valor) { cursor = escreveDecimal(valor, cursor); }

      private:
        Destino& destino;
        char* cursor;
    };

    // The first and the last `largura` bytes of a piece of `n` bytes, `largura` <= n <= 2 *
    // `largura`: together they are all of it.
    template <std::size_t largura>
    static void movePedaco(const char* origem, char* destino, std::size_t n) {
        char primeiros[largura];
        char ultimos[largura];
        std::memcpy(primeiros, origem, largura);
        std::memcpy(ultimos, origem + n - largura, largura);
        std::memcpy(destino, primeiros, largura);
        std::memcpy(destino + n - largura, ultimos, largura);
    }

    // Near the end of the room, the digits are made apart and appended as a piece.
    void acrescentaDecimalAParte(std::int64_t valor);
};

/// A destination that appends every piece to a text, for the builders that return their text.
class DestinoEmTexto final : public Destino {
  public:
    explicit DestinoEmTexto(std::string& texto) : texto(texto) {}

  private:
    // No room of its own: the text grows as it must.
    void transborda(std::string_view pedaco) override;

    std::string& texto;
};

}  // namespace apurix
