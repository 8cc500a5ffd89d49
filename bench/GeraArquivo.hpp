// Synthetic candidate files of any size, shaped like a national file: many cities, each with its
// parties, coalitions and a few elected candidates first.
#pragma once

#include <cstdint>
#include <ostream>

namespace apurix::bench {

/// Writes a header and `linhas` candidate lines. The same `semente` gives the same file.
void geraArquivo(std::ostream& saida, std::int64_t linhas, std::uint64_t semente = 1);

}  // namespace apurix::bench
