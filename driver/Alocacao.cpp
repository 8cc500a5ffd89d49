// The program's `operator new`, apart from its entry: the program with its allocations watched
// brings its own.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "plataforma/Memoria.hpp"

namespace {

// As the standard library's own: the handler of a failure is called until it gives up.
void* aloca(std::size_t bytes) {
    for (;;) {
        if (void* bloco = apurix::reservaNoMonte(bytes)) return bloco;
        const std::new_handler semMemoria = std::get_new_handler();
        if (semMemoria == nullptr) throw std::bad_alloc();
        semMemoria();
    }
}

// The forms that return null instead of throwing, as std::stable_sort asks for its buffer: left
// to the library, they would take memory that the deletes below give to free.
void* alocaOuNulo(std::size_t bytes) noexcept {
    try {
        return aloca(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
