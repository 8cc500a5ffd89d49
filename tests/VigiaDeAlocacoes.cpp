// What the watched program adds to the program's objects: every allocation passes a check that
// stops the run once the report has begun, so that a test that runs it on a file finds any
// allocation that writing a report lets in, however small, and not only those that a memory
// limit happens to make fail.
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "plataforma/Console.hpp"
#include "plataforma/Memoria.hpp"

extern "C" {
void* __real_malloc(std::size_t bytes);
void* __real_calloc(std::size_t quantos, std::size_t bytes);
void* __real_realloc(void* bloco, std::size_t bytes);
void* __real_mmap(void* endereco, std::size_t bytes, int protecao, int modo, int descritor,
                  off_t deslocamento);
}

namespace {

void confere() {
    if (!apurix::console::relatorioComecado()) return;
    constexpr char mensagem[] = "apurix_vigiado: alocação depois do início do relatório\n";
    [[maybe_unused]] const ssize_t escritos = ::write(STDERR_FILENO, mensagem, sizeof mensagem - 1);
    std::abort();
}

void* aloca(std::size_t bytes, std::size_t alinhamento = 0) {
    confere();
    if (bytes == 0) bytes = 1;
    return apurix::alocaComoONew([bytes, alinhamento] {
        return alinhamento == 0 ? __real_malloc(bytes)
                                : std::aligned_alloc(alinhamento, (bytes + alinhamento - 1) /
                                                                      alinhamento * alinhamento);
    });
}

// Left to the library, the nothrow forms would take memory that the deletes below give to free.
void* alocaOuNulo(std::size_t bytes) noexcept {
    confere();
    return apurix::alocaComoONewOuNulo([bytes] { return __real_malloc(bytes == 0 ? 1 : bytes); });
}

}  // namespace

extern "C" {

void* __wrap_malloc(std::size_t bytes) {
    confere();
    return __real_malloc(bytes);
}

void* __wrap_calloc(std::size_t quantos, std::size_t bytes) {
    confere();
    return __real_calloc(quantos, bytes);
}

void* __wrap_realloc(void* bloco, std::size_t bytes) {
    confere();
    return __real_realloc(bloco, bytes);
}

void* __wrap_mmap(void* endereco, std::size_t bytes, int protecao, int modo, int descritor,
                  off_t deslocamento) {
    confere();
    return __real_mmap(endereco, bytes, protecao, modo, descritor, deslocamento);
}
}

void* operator new(std::size_t bytes) { return aloca(bytes); }
void* operator new[](std::size_t bytes) { return aloca(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alinhamento) {
    return aloca(bytes, static_cast<std::size_t>(alinhamento));
}
void* operator new[](std::size_t bytes, std::align_val_t alinhamento) {
    return aloca(bytes, static_cast<std::size_t>(alinhamento));
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return alocaOuNulo(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return alocaOuNulo(bytes);
}
void operator delete(void* bloco) noexcept { std::free(bloco); }
void operator delete[](void* bloco) noexcept { std::free(bloco); }
void operator delete(void* bloco, std::size_t) noexcept { std::free(bloco); }
void operator delete[](void* bloco, std::size_t) noexcept { std::free(bloco); }
void operator delete(void* bloco, std::align_val_t) noexcept { std::free(bloco); }
void operator delete[](void* bloco, std::align_val_t) noexcept { std::free(bloco); }
void operator delete(void* bloco, std::size_t, std::align_val_t) noexcept { std::free(bloco); }
void operator delete[](void* bloco, std::size_t, std::align_val_t) noexcept { std::free(bloco); }
void operator delete(void* bloco, const std::nothrow_t&) noexcept { std::free(bloco); }
void operator delete[](void* bloco, const std::nothrow_t&) noexcept { std::free(bloco); }
