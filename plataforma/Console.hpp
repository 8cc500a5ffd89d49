// The console: one buffered writer for standard output.
#pragma once

#include <string>
#include <string_view>

namespace apurix::console {

/// Queues the text and one line feed for standard output.
void escreveLinha(std::string_view texto);

/// The queue itself, for a line to be appended to it in place, with no copy made apart; only
/// appending is allowed, and `terminaLinha` ends the line.
std::string& linhaEmCurso();

/// Queues the line feed of the line appended in place.
void terminaLinha();

/// Writes out everything queued. A failed write stops the run with status 1; a reader that went
/// away ends it quietly by SIGPIPE. To a terminal, the control characters of the texts are
/// shown as escapes (escapaControles), the line feeds excepted.
void descarrega();

}  // namespace apurix::console
