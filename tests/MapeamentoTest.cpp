// Tests of the file mapped: a page lost to a file that shrank ends the run with its line, any
// other SIGBUS keeps the handling it had, and an empty file is not mapped.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>

#include "plataforma/Descritor.hpp"
#include "plataforma/Mapeamento.hpp"

namespace apurix {
namespace {

// A file of `paginas` pages of one letter each, open in memory.
Descritor arquivoDePaginas(std::size_t paginas) {
    Descritor arquivo(::memfd_create("mapeado", MFD_CLOEXEC));
    for (std::size_t k = 0; k < paginas; ++k) {
        const std::string pagina(4096, static_cast<char>('a' + k));
        EXPECT_EQ(4096, ::write(arquivo.get(), pagina.data(), pagina.size()));
    }
    return arquivo;
}

// A page lost to a file that shrank ends the run with the mapping's line.
TEST(Mapeamento, PaginaPerdidaParaARodadaComALinhaDoMapeamento) {
    const Descritor arquivo = arquivoDePaginas(4);
    const Mapeamento mapeamento(arquivo.get(), 4 * 4096, "apurix: mudou\n");
    ASSERT_TRUE(mapeamento.mapeado());
    const std::string_view texto = mapeamento.texto();
    EXPECT_EQ(std::string(4096, 'c'), texto.substr(2 * 4096, 4096));
    ASSERT_EQ(0, ::ftruncate(arquivo.get(), 4096));
    EXPECT_EQ(std::string(4096, 'a'), texto.substr(0, 4096));
    EXPECT_EXIT((void)*static_cast<const volatile char*>(&texto[2 * 4096]),
                testing::ExitedWithCode(1), "^apurix: mudou\n$");
}

// A signal that no lost page raised gets the handling it had before the first mapping.
TEST(Mapeamento, OutroSinalTemOTratamentoDeAntes) {
    const Descritor arquivo = arquivoDePaginas(1);
    const auto sinalDeOutro = [&arquivo] {
        struct sigaction antes {};
        antes.sa_handler = [](int) { ::_exit(7); };
        ::sigaction(SIGBUS, &antes, nullptr);
        const Mapeamento mapeamento(arquivo.get(), 4096, "apurix: mudou\n");
        std::raise(SIGBUS);
    };
    EXPECT_EXIT(sinalDeOutro(), testing::ExitedWithCode(7), "");
}

TEST(Mapeamento, ArquivoVazioNaoEMapeado) {
    const Descritor arquivo = arquivoDePaginas(0);
    EXPECT_FALSE(Mapeamento(arquivo.get(), 0, "").mapeado());
}

}  // namespace
}  // namespace apurix
