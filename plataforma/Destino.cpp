#include "plataforma/Destino.hpp"

namespace apurix {

void Destino::acrescentaDecimalAParte(std::int64_t valor) {
    char espaco[maiorDecimal];
    const std::string_view digitos(espaco, escreveDecimal(valor, espaco));
    if (digitos.size() <= static_cast<std::size_t>(fim - cursor)) {
        cursor = std::copy(digitos.begin(), digitos.end(), cursor);
    } else {
        transborda(digitos);
    }
}

void DestinoEmTexto::transborda(std::string_view pedaco) { texto += pedaco; }

}  // namespace apurix
