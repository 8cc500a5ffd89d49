// The console: one buffered writer for standard output and the reading of one line of input.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace apurix::console {

/// Queues the text and one line feed for standard output.
void escreveLinha(std::string_view texto);

/// Queues one line made of the pieces, one text as if they had been joined first.
void escreveLinha(std::initializer_list<std::string_view> pedacos);

/// Writes out everything queued; a failed write stops the run with status 1.
void descarrega();

/// Writes out what is queued, then reads one line from standard input without its line end
/// (a line feed, or a carriage return and a line feed). Nothing when the input has ended.
std::optional<std::string> leLinha();

}  // namespace apurix::console
