#include "plataforma/DepositoDeTextos.hpp"

#include <algorithm>

#include "plataforma/Memoria.hpp"

namespace apurix {
namespace {

// From small, so that a city costs one page or so, to large, so that a file of a million
// coalitions costs few blocks and its blocks can be huge pages.
constexpr std::size_t menorBloco = std::size_t{16} << 10;
constexpr std::size_t maiorBloco = std::size_t{4} << 20;

constinit DepositoDeTextos daExecucao;

}  // namespace

DepositoDeTextos& depositoDeTextos() { return daExecucao; }

void DepositoDeTextos::despede() {
    if (--donos > 0) return;
    while (ultimo != nullptr) {
        Bloco* const anterior = ultimo->anterior;
        devolveMemoria(ultimo, ultimo->bytes);
        ultimo = anterior;
    }
    proximo = nullptr;
    livres = 0;
}

char* DepositoDeTextos::reserva(std::size_t bytes) {
    if (livres < bytes) {
        // A long text gets a block of its own size.
        const std::size_t tamanho =
            std::max(ultimo == nullptr ? menorBloco : std::min(2 * ultimo->bytes, maiorBloco),
                     bytes + sizeof(Bloco));
        auto* bloco = static_cast<Bloco*>(reservaMemoria(tamanho));
        *bloco = {ultimo, tamanho};
        ultimo = bloco;
        proximo = reinterpret_cast<char*>(bloco + 1);
        livres = tamanho - sizeof(Bloco);
    }
    char* const texto = proximo;
    proximo += bytes;
    livres -= bytes;
    return texto;
}

}  // namespace apurix
