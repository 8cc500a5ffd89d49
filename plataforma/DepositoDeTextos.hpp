// Room for the texts that records compute once and keep: blocks straight from the system, given
// back together once no record that may hold one is left.
#pragma once

#include <cstddef>

namespace apurix {

class DepositoDeTextos {
  public:
    constexpr DepositoDeTextos() = default;

    // One store serves the whole run.
    DepositoDeTextos(const DepositoDeTextos&) = delete;
    DepositoDeTextos& operator=(const DepositoDeTextos&) = delete;

    /// Counts one more record that may keep texts of the store.
    void acolhe() { ++donos; }

    /// Counts one record fewer; with none left, every block is given back.
    void despede();

    /// Room for `bytes` bytes, valid while some record is counted.
    char* reserva(std::size_t bytes);

  private:
    // Each block begins with this, so that the blocks are found again to be given back.
    struct Bloco {
        Bloco* anterior;
        std::size_t bytes;
    };

    Bloco* ultimo = nullptr;
    char* proximo = nullptr;
    std::size_t livres = 0;
    std::size_t donos = 0;
};

/// The store of the run. It has nothing to destroy, so records destroyed at exit may still use it.
DepositoDeTextos& depositoDeTextos();

}  // namespace apurix
