// Where whole lines go: the console's standard output in the program, a text in tests.
#pragma once

#include <concepts>
#include <string_view>

#include "plataforma/Destino.hpp"

namespace apurix {

/// Takes lines and nothing else: a line is written as pieces to a destination and ended here by
/// its line feed, so that no writer leaves a line open or ends one twice.
class Linhas {
  public:
    constexpr explicit Linhas(Destino& destino) : destino(destino) {}

    Linhas(const Linhas&) = delete;
    Linhas& operator=(const Linhas&) = delete;

    /// Appends the text as one line.
    void acrescenta(std::string_view texto) {
        destino.acrescenta(texto);
        destino.acrescenta("\n");
    }

    /// Appends one line made of the pieces that `pecas(linha)` writes to the destination.
    template <typename Pecas>
    requires std::invocable<Pecas&, Destino&>
    void acrescenta(Pecas&& pecas) {
        pecas(destino);
        destino.acrescenta("\n");
    }

  private:
    Destino& destino;
};

}  // namespace apurix
