// apurix_gera FORMA [SEMENTE]: writes a synthetic candidate file of that shape on standard output.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/GeraArquivo.hpp"

int main(int argc, char** argv) {
    const auto forma = argc > 1 ? apurix::bench::formaChamada(argv[1]) : std::nullopt;
    if (!forma || argc > 3) {
        std::fprintf(stderr,
                     "uso: apurix_gera cidade|estado|nacao|adversaria|colisoes [semente]\n");
        return 2;
    }
    const std::uint64_t semente = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::ios::sync_with_stdio(false);
    apurix::bench::geraArquivo(std::cout, *forma, semente);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
