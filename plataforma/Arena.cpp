#include "plataforma/Arena.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plataforma/Memoria.hpp"

namespace apurix {
namespace {

// From small, so that a city costs a few pages, to large, so that a nation fills a few blocks
// of huge pages. A hint never asks for more than the largest block at once: room beyond what
// a file really holds costs address space, and a file may claim any size.
constexpr std::size_t menorBloco = std::size_t{64} << 10;
constexpr std::size_t maiorBloco = std::size_t{256} << 20;

}  // namespace

struct Arena::Bloco {
    Bloco* anterior;
    std::size_t bytes;
};

Arena::Arena() : proximoBloco(menorBloco) {}

Arena::~Arena() {
    while (ultimo != nullptr) {
        Bloco* const antes = ultimo->anterior;
        devolveMemoria(ultimo, ultimo->bytes);
        ultimo = antes;
    }
}

Arena& Arena::doPrograma() {
    static Arena doPrograma;
    return doPrograma;
}

std::size_t Arena::emUso() const {
    std::size_t bytes = 0;
    for (const Bloco* bloco = ultimo; bloco != nullptr; bloco = bloco->anterior) {
        bytes += bloco->bytes;
    }
    return bytes - static_cast<std::size_t>(fim - livre);
}

void Arena::preve(std::size_t bytes) {
    proximoBloco = std::clamp(bytes + sizeof(Bloco), proximoBloco, maiorBloco);
}

void* Arena::emNovoBloco(std::size_t bytes, std::size_t alinhamento) {
    novoBloco(bytes + alinhamento);
    return reserva(bytes, alinhamento);
}

void Arena::novoBloco(std::size_t minimo) {
    // A text longer than a block gets a block of its own size.
    const std::size_t bytes = std::max(proximoBloco, minimo + sizeof(Bloco));
    auto* bloco = static_cast<Bloco*>(reservaMemoria(bytes));
    *bloco = {ultimo, bytes};
    ultimo = bloco;
    livre = reinterpret_cast<char*>(bloco + 1);
    fim = reinterpret_cast<char*>(bloco) + bytes;
    proximoBloco = std::min(2 * proximoBloco, maiorBloco);
}

}  // namespace apurix
