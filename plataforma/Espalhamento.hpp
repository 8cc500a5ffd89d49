// The hash of the name indexes: keyed with a seed drawn when the run starts, so that no file can
// be made whose names all fall in one place of a table.
#pragma once

#include <cstdint>
#include <string_view>

namespace apurix {

/// The text's hash under the run's key, which two texts of equal length that differ in one place
/// never share. Only the speed of a table depends on it, never what the table answers.
std::uint64_t espalha(std::string_view texto);

}  // namespace apurix
