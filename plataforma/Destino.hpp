// Where a text goes piece by piece: a line of the console, or a text in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
            cursor = std::copy(pedaco.begin(), pedaco.end(), cursor);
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

  protected:
    constexpr Destino() = default;
    ~Destino() = default;

    /// Takes a piece longer than the room between `cursor` and `fim`, which it may set anew.
    virtual void transborda(std::string_view pedaco) = 0;

    char* cursor = nullptr;
    char* fim = nullptr;

  private:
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
