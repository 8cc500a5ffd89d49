// The hints after the refusal of a line: what the line shows of how the file was made, so that
// the message can say how to save it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace apurix {

/// The hint that follows the refusal of the line numbered `numeroDaLinha`, "; " and its text, or
/// an empty text when the line shows no cause. `cabecalhoDeCincoCampos` tells whether line 1
/// has five fields or more.
std::string dicaDaRecusa(std::string_view linha, std::int64_t numeroDaLinha,
                         bool cabecalhoDeCincoCampos);

/// Whether the line has five fields or more when cut at `separador` as a candidate line is cut;
/// false for a line longer than any that gets a hint.
bool temCincoCampos(std::string_view linha, char separador = ';');

}  // namespace apurix
