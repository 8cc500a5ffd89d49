// The console: one buffered writer for standard output and the reading of one line of input.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace apurix::console {

/// Queues the text and one line feed for standard output.
void escreveLinha(std::string_view texto);

/// Queues `quantas` lines in order: line k is what `linha(k, texto)` appends to an empty text,
/// or no line at all when it returns false.
void escreveLinhas(std::size_t quantas,
                   const std::function<bool(std::size_t numero, std::string& texto)>& linha);

/// Writes out everything queued. A failed write stops the run with status 1; a reader that went
/// away ends it quietly by SIGPIPE. To a terminal, the control characters of the texts are
/// shown as escapes (escapaControles), the line feeds excepted.
void descarrega();

/// Writes out what is queued, then reads one line from standard input without its line end
/// (a line feed, or a carriage return and a line feed). Nothing when the input has ended.
std::optional<std::string> leLinha();

}  // namespace apurix::console
