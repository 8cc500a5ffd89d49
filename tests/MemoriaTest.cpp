// Tests of the heap's blocks for the program's `new`: room for what was asked, aligned as a
// record needs and, for a block of huge pages, as those pages start.
#include <gtest/gtest.h>
#include <malloc.h>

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

}  // namespace
}  // namespace apurix
