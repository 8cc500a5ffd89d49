#include "plataforma/Memoria.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "plataforma/Falha.hpp"

namespace apurix {

namespace {

constexpr std::size_t paginaGrande = std::size_t{2} << 20;

void* mapeia(std::size_t bytes) {
    void* bloco =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bloco == MAP_FAILED) paraPorFaltaDeMemoria();
    return bloco;
}

}  // namespace

void* reservaMemoria(std::size_t bytes) {
    if (bytes < paginaGrande) return mapeia(bytes);
    // A large block starts on a huge page: the system maps a block where it likes, and only the
    // huge pages that fall wholly inside it could be used. The room around it is given back.
    auto* folgado = static_cast<char*>(mapeia(bytes + paginaGrande));
    const auto endereco = reinterpret_cast<std::uintptr_t>(folgado);
    const std::size_t antes = (paginaGrande - endereco % paginaGrande) % paginaGrande;
    if (antes > 0) ::munmap(folgado, antes);
    // The block's last page is whole: the room after it starts on the next one.
    const auto pagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t inteiros = (bytes + pagina - 1) / pagina * pagina;
    ::munmap(folgado + antes + inteiros, paginaGrande - antes);
    void* bloco = folgado + antes;
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off, the block is used as it is.
    ::madvise(bloco, bytes, MADV_HUGEPAGE);
#endif
    return bloco;
}

void* reservaMemoriaEsparsa(std::size_t bytes) {
    void* bloco = mapeia(bytes);
#ifdef MADV_NOHUGEPAGE
    // Where huge pages are given to any mapping, one written count would make 2 MiB.
    ::madvise(bloco, bytes, MADV_NOHUGEPAGE);
#endif
    return bloco;
}

void aconselhaPaginasGrandes(const void* inicio, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // The whole huge pages inside the room: its start rounded up, its end rounded down.
    const auto comeco = reinterpret_cast<std::uintptr_t>(inicio);
    const std::size_t antes = (paginaGrande - comeco % paginaGrande) % paginaGrande;
    if (bytes <= antes) return;
    const std::size_t inteiras = (bytes - antes) / paginaGrande * paginaGrande;
    if (inteiras > 0) {
        ::madvise(const_cast<char*>(static_cast<const char*>(inicio)) + antes, inteiras,
                  MADV_HUGEPAGE);
    }
#else
    (void)inicio;
    (void)bytes;
#endif
}

void devolveMemoria(void* bloco, std::size_t bytes) {
    if (bloco != nullptr) ::munmap(bloco, bytes);
}

void* reservaNoMonte(std::size_t bytes) noexcept {
    // Smaller blocks would waste more than half of a huge page; larger ones are mapped by the
    // heap itself (retemMemoriaLiberada) and advised by their lists.
    if (bytes < (std::size_t{1} << 20) || bytes >= (std::size_t{32} << 20)) {
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    const std::size_t inteiras = (bytes + paginaGrande - 1) / paginaGrande * paginaGrande;
    void* bloco = std::aligned_alloc(paginaGrande, inteiras);
    // Room the heap already made keeps its pages; the advice is for the room it makes now.
    if (bloco != nullptr) aconselhaPaginasGrandes(bloco, inteiras);
    return bloco;
}

void retemMemoriaLiberada() {
    // On a national file a fresh page, with its fault and its clearing, costs more than the work
    // done in it.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

}  // namespace apurix
