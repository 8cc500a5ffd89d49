// Large blocks of memory for the records of a run, straight from the system.
#pragma once

#include <cstddef>

namespace apurix {

/// A block of at least `bytes` bytes, zeroed, aligned for any record. Blocks of 2 MiB and more
/// are asked to be backed by huge pages, which spares the system a fault every 4 KiB of a
/// national file's records. Running out of memory stops the program.
void* reservaMemoria(std::size_t bytes);

/// Gives back a block from reservaMemoria, with the size it was asked for.
void devolveMemoria(void* bloco, std::size_t bytes);

}  // namespace apurix
