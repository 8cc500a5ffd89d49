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

Arena* daVezAtual = nullptr;

}  // namespace

struct Arena::Bloco {
    Bloco* anterior;
    std::size_t bytes;
};

Arena::Arena() : proximoBloco(menorBloco), anterior(daVezAtual) { daVezAtual = this; }

Arena::~Arena() {
    // Out of the chain of arenas alive, wherever it stands in it.
    Arena** elo = &daVezAtual;
    while (*elo != this) elo = &(*elo)->anterior;
    *elo = anterior;
    while (ultimo != nullptr) {
        Bloco* const antes = ultimo->anterior;
        devolveMemoria(ultimo, ultimo->bytes);
        ultimo = antes;
    }
}

Arena& Arena::daVez() {
    if (daVezAtual != nullptr) return *daVezAtual;
    // Records made outside any loading (a program that links the records alone) live to the end.
    static Arena* const semDono = new Arena;
    return *semDono;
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
