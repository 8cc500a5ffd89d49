// One run of a program on a benchmark file: timed as it is, or traced for its memory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apurix::bench {

/// A program, its arguments, and the file that becomes its standard input; its standard output
/// goes to /dev/null.
struct Comando {
    std::string programa;
    std::vector<std::string> argumentos;
    std::filesystem::path entrada;
};

struct Tempo {
    double segundos;
    std::int64_t faltasMenores;
};

struct Memoria {
    std::int64_t picoAnonimo;    // bytes: the highest anonymous resident size of the run
    std::int64_t arquivoAoSair;  // bytes of mapped files resident at its exit, not in the peak
};

/// The wall time of one untraced run, from the spawn to the reaping. A run that fails ends the
/// benchmark with a message.
Tempo cronometra(const Comando& comando);

/// One run under ptrace, its anonymous resident size read before every call by which it may
/// give memory back and at its exit, so that the highest reading is its peak. Nothing where the
/// system refuses the tracing or the reading, with the reason on standard error.
std::optional<Memoria> mede(const Comando& comando);

}  // namespace apurix::bench
