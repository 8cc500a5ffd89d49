/*
 * Renders a refusal as one message, leaving out a line number that is not positive.
 */
#include "loader/Recusa.hpp"

#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

std::string Recusa::mensagem() const {
    if (linha > 0) return naLinha(arquivo, linha, motivo);
    return escapaControles(arquivo) + ": " + motivo;
}

}  // namespace apurix
