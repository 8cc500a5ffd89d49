// The console: one buffered writer for standard output.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace apurix::console {

/// Queues the text and one line feed for standard output.
void escreveLinha(std::string_view texto);

/// Queues one line made of the pieces, one text as if they had been joined first.
void escreveLinha(std::initializer_list<std::string_view> pedacos);

/// Queues `quantas` lines in order: line k is what `linha(k, texto)` appends to an empty text,
/// or no line at all when it returns false. A long list's lines are made on several threads,
/// a block of them at a time, so `linha` must only read what no thread writes meanwhile.
void escreveLinhas(std::size_t quantas,
                   const std::function<bool(std::size_t numero, std::string& texto)>& linha);

/// Writes out everything queued; a failed write stops the run with status 1.
void descarrega();

}  // namespace apurix::console
