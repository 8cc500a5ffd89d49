// The console: one buffered writer for standard output.
#pragma once

#include <string>
#include <string_view>

namespace apurix::console {

/// Queues the text and one line feed for standard output.
void escreveLinha(std::string_view texto);

/// Writes out everything queued; a failed write stops the run with status 1.
void descarrega();

}  // namespace apurix::console
