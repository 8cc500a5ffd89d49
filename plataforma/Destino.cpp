/*
 * Integers are formatted in a stack buffer, then appended like any other piece.
 */
#include "plataforma/Destino.hpp"

#include "plataforma/Texto.hpp"

namespace apurix {

void Destino::acrescentaDecimal(std::int64_t valor) {
    char espaco[maiorDecimal];
    acrescenta(emDecimal(valor, espaco));
}

void DestinoEmTexto::transborda(std::string_view pedaco) { texto += pedaco; }

}  // namespace apurix
