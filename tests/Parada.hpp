// A stop of the run as an exception, for harnesses that try many contents in one process: the
// treatment they set with trataParadasCom.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace apurix {

struct Parada {
    std::string arquivo;
    std::int64_t linha;
    std::string motivo;
};

[[noreturn]] inline void lancaParada(std::string_view arquivo, std::int64_t linha,
                                     std::string_view motivo) {
    throw Parada{std::string(arquivo), linha, std::string(motivo)};
}

}  // namespace apurix
