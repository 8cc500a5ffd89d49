// One of the test process's own standard descriptors sent to a file for a while.
#include "tests/kit/Redirecionamento.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace apurix {

Redirecionamento::Redirecionamento(int descritor, std::string_view texto)
    : descritor(descritor), original(::fcntl(descritor, F_DUPFD_CLOEXEC, 0)) {
    // The file has no name once made: nothing is left behind, whatever becomes of the test.
    std::string caminho = ::testing::TempDir() + "apurix-redirecionamento-XXXXXX";
    arquivo = ::mkostemp(caminho.data(), O_CLOEXEC);
    EXPECT_LE(0, arquivo) << caminho;
    ::unlink(caminho.c_str());
    EXPECT_EQ(static_cast<ssize_t>(texto.size()), ::write(arquivo, texto.data(), texto.size()));
    ::lseek(arquivo, 0, SEEK_SET);
    EXPECT_EQ(descritor, ::dup2(arquivo, descritor));
}

Redirecionamento::~Redirecionamento() {
    ::dup2(original, descritor);
    ::close(original);
    ::close(arquivo);
}

std::string Redirecionamento::conteudo() const {
    struct stat estado {};
    ::fstat(arquivo, &estado);
    std::string lido(static_cast<std::size_t>(estado.st_size), '\0');
    std::size_t feito = 0;
    while (feito < lido.size()) {
        const ssize_t n =
            ::pread(arquivo, lido.data() + feito, lido.size() - feito, static_cast<off_t>(feito));
        if (n <= 0) break;
        feito += static_cast<std::size_t>(n);
    }
    lido.resize(feito);
    return lido;
}

}  // namespace apurix
