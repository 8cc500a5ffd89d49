// The program's `operator new`, apart from its entry: the program with its allocations watched
// brings its own.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "plataforma/Memoria.hpp"

namespace {

void* aloca(std::size_t bytes) {
    return apurix::alocaComoONew([bytes] { return apurix::reservaNoMonte(bytes); });
}

// Left to the library, the nothrow forms would take memory that the deletes below give to free.
void* alocaOuNulo(std::size_t bytes) noexcept {
    return apurix::alocaComoONewOuNulo([bytes] { return apurix::reservaNoMonte(bytes); });
}

}  // namespace

// Every allocation of the program through reservaNoMonte; memory that runs out goes to the
// handler as with the plain `new` (instalaParadaPorFaltaDeMemoria). The forms over-aligned stay
// the library's, with their deletes.
void* operator new(std::size_t bytes) { return aloca(bytes); }
void* operator new[](std::size_t bytes) { return aloca(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t& /*nao*/) noexcept {
    return alocaOuNulo(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& /*nao*/) noexcept {
    return alocaOuNulo(bytes);
}
void operator delete(void* bloco) noexcept { std::free(bloco); }
void operator delete[](void* bloco) noexcept { std::free(bloco); }
void operator delete(void* bloco, std::size_t /*bytes*/) noexcept { std::free(bloco); }
void operator delete[](void* bloco, std::size_t /*bytes*/) noexcept { std::free(bloco); }
void operator delete(void* bloco, const std::nothrow_t& /*nao*/) noexcept { std::free(bloco); }
void operator delete[](void* bloco, const std::nothrow_t& /*nao*/) noexcept { std::free(bloco); }
