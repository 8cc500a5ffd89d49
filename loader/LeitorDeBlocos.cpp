#include "loader/LeitorDeBlocos.hpp"

#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plataforma/Falha.hpp"

namespace apurix {
namespace {

// Small enough that a block stays in the processor's cache while its lines are read, large
// enough that reading it costs few calls.
constexpr std::size_t tamanhoDoBloco = std::size_t{256} << 10;

}  // namespace

LeitorDeBlocos::LeitorDeBlocos(int descritor, std::string_view caminho)
    : descritor(descritor),
      caminho(caminho),
      // Not cleared: only what is read is ever looked at, and a small file touches little.
      memoria(std::make_unique_for_overwrite<char[]>(tamanhoDoBloco)),
      capacidade(tamanhoDoBloco) {}

std::string_view LeitorDeBlocos::proximo() {
    // The line left over moves to the front, and the room after it is filled.
    const std::size_t pendentes = cheios - inicioPendente;
    std::memmove(memoria.get(), memoria.get() + inicioPendente, pendentes);
    cheios = pendentes;
    inicioPendente = 0;
    // Where to look for a line feed in what is read next: the bytes kept hold none.
    std::size_t semFimDeLinha = cheios;
    for (;;) {
        if (cheios == capacidade) {
            if (semFimDeLinha < cheios) break;
            cresce();  // a line longer than a block
        }
        const ssize_t lidos = ::read(descritor, memoria.get() + cheios, capacidade - cheios);
        if (lidos < 0) {
            if (errno == EINTR) continue;
            paraComErro(std::string(caminho) + ": erro de leitura: " + std::strerror(errno));
        }
        if (lidos == 0) {
            acabou = true;
            inicioPendente = cheios;
            return {memoria.get(), cheios};
        }
        if (semFimDeLinha == cheios &&
            std::memchr(memoria.get() + cheios, '\n', static_cast<std::size_t>(lidos)) == nullptr) {
            semFimDeLinha += static_cast<std::size_t>(lidos);
        }
        cheios += static_cast<std::size_t>(lidos);
    }
    const auto* ultimoFim = static_cast<const char*>(::memrchr(memoria.get(), '\n', cheios));
    inicioPendente = static_cast<std::size_t>(ultimoFim + 1 - memoria.get());
    return {memoria.get(), inicioPendente};
}

void LeitorDeBlocos::cresce() {
    auto maior = std::make_unique_for_overwrite<char[]>(2 * capacidade);
    std::memcpy(maior.get(), memoria.get(), cheios);
    memoria = std::move(maior);
    capacidade *= 2;
}

}  // namespace apurix
