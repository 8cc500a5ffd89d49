#include "plataforma/Espalhamento.hpp"

#include <sys/random.h>

#include <chrono>
#include <cstring>

#include "plataforma/Mascaras.hpp"

namespace apurix {
namespace {

// The text is read as the coefficients of a polynomial over the integers modulo the prime
// 2^61 - 1, which is evaluated at the run's key: a family of hashes where two different texts of
// at most 7L bytes share a value for at most L + 1 of the 2^61 keys. A file is written before its
// run draws the key, and nothing the run writes depends on it, so whatever names a file holds,
// the chance that two of them fall together is that small: the probes stay short with no
// cryptographic hash, whose rounds cost three times as much on names of a few bytes.
constexpr std::uint64_t primo = (std::uint64_t{1} << 61) - 1;

__extension__ using Produto = unsigned __int128;

// From the system's entropy; should it have none to give, from the clock and the addresses of
// the run, which no file can foresee either. Never 0, which would give every text one value.
std::uint64_t sorteiaChave() {
    std::uint64_t sorteada = 0;
    if (::getrandom(&sorteada, sizeof sorteada, GRND_NONBLOCK) !=
        static_cast<ssize_t>(sizeof sorteada)) {
        const auto agora =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        sorteada = agora * 0x9e3779b97f4a7c15 ^ reinterpret_cast<std::uintptr_t>(&sorteada);
    }
    sorteada &= primo;
    return sorteada == 0 || sorteada == primo ? 1 : sorteada;
}

// 0 until the first hash of the run draws it; one thread asks for it.
std::uint64_t chaveSorteada = 0;

// a * chave modulo the prime, for a below 2^63, as a value below 2^61 + 4 that may still hold
// the prime once: 2^61 is 1 modulo it, so the bits from 61 on are added to those below.
inline std::uint64_t multiplica(std::uint64_t a, std::uint64_t chave) {
    const Produto produto = static_cast<Produto>(a) * chave;
    const std::uint64_t meio =
        (static_cast<std::uint64_t>(produto) & primo) + static_cast<std::uint64_t>(produto >> 61);
    return (meio & primo) + (meio >> 61);
}

// The first hash of the run, which draws the key: out of the way of the others, which then need
// no frame of their own.
[[gnu::noinline, gnu::cold]] std::uint64_t espalhaComChaveNova(std::string_view texto) {
    chaveSorteada = sorteiaChave();
    return espalha(texto);
}

}  // namespace

std::uint64_t espalha(std::string_view texto) {
    const std::uint64_t chave = chaveSorteada;
    if (chave == 0) [[unlikely]]
        return espalhaComChaveNova(texto);
    const char* const dados = texto.data();
    const std::size_t n = texto.size();
    // Horner's rule over coefficients of 7 bytes each, which stay below the prime, then the
    // length, so that texts that differ only by zero bytes at their end differ too. A text of
    // fewer than 8 bytes, as most names, is one coefficient with its length above its bytes.
    std::uint64_t valor = 0;
    if (n < 8) {
        const std::uint64_t bytes = n == 0 ? 0 : finalDe(dados, n, n);
        valor = multiplica(bytes | std::uint64_t{n} << 56, chave);
    } else {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 7) {
            std::uint64_t lida;
            std::memcpy(&lida, dados + i, 8);
            valor = multiplica(valor + (lida & 0x00ffffffffffffff), chave);
        }
        if (i < n) valor = multiplica(valor + finalDe(dados, n, n - i), chave);
        valor = multiplica(valor + n, chave);
    }
    // A mix that moves every bit of the value into the upper half, where the tables take their
    // places from: one to one, so that it makes no texts fall together.
    valor ^= valor >> 32;
    valor *= 0xd6e8feb86659fd93;
    return valor ^ valor >> 32;
}

}  // namespace apurix
