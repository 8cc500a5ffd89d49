// Why a candidate file was not loaded: a line of it refused, a read that failed, a file that
// changed while it was read or a sum out of range.
#pragma once

#include <cstdint>
#include <string>

namespace apurix {

struct Recusa {
    /// The file, as it was named.
    std::string arquivo;
    /// The line to blame, from 1; 0 for the file as a whole.
    std::int64_t linha = 0;
    /// What is wrong, in Portuguese.
    std::string motivo;

    /// "ARQUIVO:LINHA: motivo", or "ARQUIVO: motivo" for the file as a whole, the name escaped
    /// as in every message.
    std::string mensagem() const;

    bool operator==(const Recusa&) const = default;
};

}  // namespace apurix
