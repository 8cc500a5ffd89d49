// A file descriptor closed once on every path.
#include "plataforma/Descritor.hpp"

#include <unistd.h>

#include <utility>

namespace apurix {

Descritor::Descritor(Descritor&& outro) noexcept : numero(outro.solta()) {}

Descritor& Descritor::operator=(Descritor&& outro) noexcept {
    if (this != &outro) {
        // Linux releases the descriptor even when close fails, so a failed close is not retried.
        if (aberto()) ::close(numero);
        numero = outro.solta();
    }
    return *this;
}

Descritor::~Descritor() {
    if (aberto()) ::close(numero);
}

int Descritor::solta() { return std::exchange(numero, -1); }

}  // namespace apurix
