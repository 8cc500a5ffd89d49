#include "loader/CorteDeLinhas.hpp"

#include <string.h>

namespace apurix {

std::size_t CorteDeLinhas::fimDasLinhasInteiras(std::string_view lidos) {
    if (lidos.empty()) return 0;
    const char* const texto = lidos.data();
    const auto* lf = static_cast<const char*>(::memrchr(texto, '\n', lidos.size()));
    // Only what follows the last line feed is searched for a later carriage return, so that a
    // file without any is not searched twice.
    const char* const desde = lf == nullptr ? texto : lf + 1;
    const auto* cr = static_cast<const char*>(
        ::memrchr(desde, '\r', static_cast<std::size_t>(texto + lidos.size() - desde)));
    const char* const ultimo = cr != nullptr ? cr : lf;
    return ultimo == nullptr ? 0 : static_cast<std::size_t>(ultimo + 1 - texto);
}

}  // namespace apurix
