// The console: one buffered writer for standard output.
#pragma once

#include "plataforma/Linhas.hpp"

namespace apurix::console {

/// The lines of standard output: their pieces are queued in a block of fixed size, and a piece
/// longer than the block goes out from where it lies, after what was queued before it.
Linhas& saida();

/// Writes out everything queued. A failed write stops the run with status 1; a reader that went
/// away ends it quietly by SIGPIPE; an output that takes nothing more for now (non-blocking and
/// full) is waited for. To a terminal, the control characters of the texts are shown as escapes
/// (escapaControles), the line feeds excepted. Nothing is allocated here, once the first line
/// has gone out.
void descarrega();

/// Marks the start of the report: from there to the end of the run nothing is allocated, every
/// text of the report being worked out before it or written from where it lies. A build that
/// watches allocations refuses any made after the mark.
void comecaRelatorio();

/// Whether comecaRelatorio was called.
bool relatorioComecado();

}  // namespace apurix::console
