/*
 * Turns a text into a 64-bit number under a key drawn at the first call and kept until the run
 * ends. The text is absorbed in eight-byte words, then a closing word, and final rounds mix the
 * state before it is folded. Results differ between runs, so they must not be stored.
 */
#include "plataforma/Espalhamento.hpp"

#include <sys/random.h>

#include <bit>
#include <chrono>
#include <cstring>

namespace apurix {
namespace {

struct Chave {
    std::uint64_t k0;
    std::uint64_t k1;
};

// From the system's entropy; should it have none to give, from the clock and the addresses of
// the run, which no file can foresee either.
Chave sorteiaChave() {
    Chave chave{};
    // GRND_NONBLOCK makes the call fail rather than wait while the entropy pool is not ready.
    if (::getrandom(&chave, sizeof chave, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof chave)) {
        const auto agora =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        chave = {agora * 0x9e3779b97f4a7c15, reinterpret_cast<std::uintptr_t>(&chave) ^ agora};
    }
    return chave;
}

const Chave& chaveDaExecucao() {
    // Initialised once, even with several threads: a second key would give equal texts different
    // hashes.
    static const Chave chave = sorteiaChave();
    return chave;
}

struct Estado {
    std::uint64_t v0, v1, v2, v3;

    void rodada() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void absorve(std::uint64_t m) {
        v3 ^= m;
        rodada();
        v0 ^= m;
    }
};

}  // namespace

std::uint64_t espalha(std::string_view texto) {
    const Chave& chave = chaveDaExecucao();
    Estado e{chave.k0 ^ 0x736f6d6570736575, chave.k1 ^ 0x646f72616e646f6d,
             chave.k0 ^ 0x6c7967656e657261, chave.k1 ^ 0x7465646279746573};
    const char* dados = texto.data();
    std::size_t resto = texto.size();
    for (; resto >= 8; resto -= 8, dados += 8) {
        std::uint64_t m;
        std::memcpy(&m, dados, 8);
        e.absorve(m);
    }
    // The length modulo 256 takes the top byte, clear of the at most seven leftover bytes: 11
    // bytes give one whole word, then 11 << 56 joined with the last three.
    std::uint64_t ultimo = static_cast<std::uint64_t>(texto.size()) << 56;
    if (resto > 0) {
        std::uint64_t parcial = 0;
        std::memcpy(&parcial, dados, resto);
        ultimo |= parcial;
    }
    e.absorve(ultimo);
    e.v2 ^= 0xff;
    e.rodada();
    e.rodada();
    e.rodada();
    return e.v0 ^ e.v1 ^ e.v2 ^ e.v3;
}

}  // namespace apurix
