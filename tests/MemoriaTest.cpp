// Tests of the heap's blocks for the program's `new` and of the large blocks: room for what was
// asked, aligned as a record needs and, for a block of huge pages, as those pages start.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plataforma/Memoria.hpp"

namespace apurix {
namespace {

TEST(MemoriaDoMonte, BlocosTemOTamanhoPedidoEOAlinhamento) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    struct Caso {
        std::size_t bytes;
        std::size_t alinhamento;
    };
    // Each side of both bounds, and a block of huge pages that does not end on one.
    const Caso casos[] = {
        {0, alignof(std::max_align_t)},
        {1, alignof(std::max_align_t)},
        {mib - 1, alignof(std::max_align_t)},
        {mib, 2 * mib},
        {3 * mib + 5, 2 * mib},
        {32 * mib - 1, 2 * mib},
        {32 * mib, alignof(std::max_align_t)},
    };
    for (const Caso& caso : casos) {
        void* bloco = reservaNoMonte(caso.bytes);
        ASSERT_NE(nullptr, bloco) << caso.bytes;
        EXPECT_EQ(0U, reinterpret_cast<std::uintptr_t>(bloco) % caso.alinhamento) << caso.bytes;
        EXPECT_LE(caso.bytes, ::malloc_usable_size(bloco)) << caso.bytes;
        std::memset(bloco, 0x5a, caso.bytes);
        std::free(bloco);
    }
}

TEST(MemoriaGrande, OQueSobraEmVoltaDoBlocoEDevolvido) {
    const auto pagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t mib = std::size_t{1} << 20;
    // Sizes that end on a page and off one: the room after the block must go back either way.
    for (const std::size_t bytes : {2 * mib, 3 * mib + 5, 62 * mib + 4095, 5 * mib + pagina}) {
        auto* bloco = static_cast<char*>(reservaMemoria(bytes));
        EXPECT_EQ(0U, reinterpret_cast<std::uintptr_t>(bloco) % (2 * mib)) << bytes;
        std::memset(bloco, 0x5a, bytes);
        // mincore answers ENOMEM for a page that is not mapped.
        unsigned char residente = 0;
        char* const depois = bloco + (bytes + pagina - 1) / pagina * pagina;
        errno = 0;
        EXPECT_EQ(-1, ::mincore(depois, pagina, &residente)) << bytes;
        EXPECT_EQ(ENOMEM, errno) << bytes;
        devolveMemoria(bloco, bytes);
    }
}

}  // namespace
}  // namespace apurix
