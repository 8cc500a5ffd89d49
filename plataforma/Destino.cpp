#include "plataforma/Destino.hpp"

namespace apurix {

void Destino::acrescentaDecimalAParte(std::int64_t valor) {
    char espaco[maiorDecimal];
    acrescenta({espaco, escreveDecimal(valor, espaco)});
}

void DestinoEmTexto::transborda(std::string_view pedaco) { texto += pedaco; }

}  // namespace apurix
