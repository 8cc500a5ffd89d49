// Up to 64 bytes of a text as one bit a byte, found sixteen bytes at a time, and a short text as
// two words: the loader's scans look at lines, blocks and fields this way rather than byte by
// byte.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace apurix {
namespace mascaras {

#ifdef __SSE2__
// Every x86-64 processor has these instructions.
template <typename Marca>
std::uint64_t dezesseis(const char* bytes, Marca marca) {
    const __m128i lidos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(marca(lidos)));
}
#endif

// Bit k tells whether the byte at `inicio + k` is marked, for the bytes up to the text's end.
// `marca` marks bytes of sixteen at a time (all bits of a marked byte set), `marcaUm` one byte.
// Always inlined: a call costs about as much as the four loads it makes, and the scans that use
// it are the loader's hot loops (out of line in the UTF-8 check, 1.4 % more instructions on
// estado).
template <typename Marca, typename MarcaUm>
[[gnu::always_inline]] inline std::uint64_t deAte64(std::string_view texto, std::size_t inicio,
                                                    Marca marca, MarcaUm marcaUm) {
    const char* const bytes = texto.data() + inicio;
    const std::size_t n = std::min<std::size_t>(64, texto.size() - inicio);
    std::size_t k = 0;
    std::uint64_t bits = 0;
#ifdef __SSE2__
    if (n == 64) {
        // The usual case, written out: four loads that do not wait on one another.
        return dezesseis(bytes, marca) | dezesseis(bytes + 16, marca) << 16 |
               dezesseis(bytes + 32, marca) << 32 | dezesseis(bytes + 48, marca) << 48;
    }
    for (; k + 16 <= n; k += 16) bits |= dezesseis(bytes + k, marca) << k;
    if (k < n && texto.size() >= 16) {
        // The text's last sixteen bytes, of which those already seen are shifted out.
        const std::uint64_t ultimos =
            dezesseis(texto.data() + texto.size() - 16, marca) >> (16 - (n - k));
        return bits | (ultimos << k);
    }
#else
    (void)marca;
#endif
    for (; k < n; ++k) bits |= std::uint64_t{marcaUm(static_cast<unsigned char>(bytes[k]))} << k;
    return bits;
}

}  // namespace mascaras

/// A text of 4 to 16 bytes in two loads that overlap where it is shorter: its first and its last
/// eight bytes, or four, in the low half, for fewer than eight. A party's acronym, a mark or a
/// vote count is read so in two steps, never byte by byte.
struct Pontas {
    std::uint64_t primeira;
    std::uint64_t ultima;
};

inline Pontas pontas(std::string_view texto) {
    const char* const dados = texto.data();
    const std::size_t n = texto.size();
    if (n >= 8) {
        Pontas lidas;
        std::memcpy(&lidas.primeira, dados, 8);
        std::memcpy(&lidas.ultima, dados + n - 8, 8);
        return lidas;
    }
    std::uint32_t primeira;
    std::uint32_t ultima;
    std::memcpy(&primeira, dados, 4);
    std::memcpy(&ultima, dados + n - 4, 4);
    return {primeira, ultima};
}

/// The last `resto` bytes, 1 to 7, of the text of `n` bytes as one word, read without a byte
/// beyond its end; `resto` is `n` itself for a text of fewer than 8. The bytes themselves for a
/// text of 4 bytes or more, three of them (the first, the middle and the last) for a shorter one,
/// which its length tells apart. The hashes take a name's tail so.
inline std::uint64_t finalDe(const char* dados, std::size_t n, std::size_t resto) {
    if (n >= 8) {
        std::uint64_t lida;
        std::memcpy(&lida, dados + n - 8, 8);
        return lida >> (8 * (8 - resto));
    }
    if (resto >= 4) {
        std::uint32_t primeira;
        std::uint32_t ultima;
        std::memcpy(&primeira, dados, 4);
        std::memcpy(&ultima, dados + n - 4, 4);
        return primeira | std::uint64_t{ultima} << (8 * (resto - 4));
    }
    const auto byte = [dados](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(dados[i])};
    };
    return byte(0) | byte(resto / 2) << 8 | byte(resto - 1) << 16;
}

/// Whether the texts are equal, with no call up to 64 bytes: those of 4 to 16 bytes by two loads
/// each, longer ones a word at a time, the last word ending where they end. The indexes compare
/// names this way at every lookup; candidates' names are mostly of 17 to 32 bytes.
inline bool mesmoTexto(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 4 && n <= 16) {
        const Pontas deA = pontas(a);
        const Pontas deB = pontas(b);
        return ((deA.primeira ^ deB.primeira) | (deA.ultima ^ deB.ultima)) == 0;
    }
    if (n < 4 || n > 64) return a == b;
    const auto palavra = [](const char* dados) {
        std::uint64_t lida;
        std::memcpy(&lida, dados, 8);
        return lida;
    };
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (palavra(a.data() + i) != palavra(b.data() + i)) return false;
    }
    return palavra(a.data() + n - 8) == palavra(b.data() + n - 8);
}

/// One bit for each byte from `inicio` to at most 64 bytes on that equals `byte`: bit k for the
/// byte at inicio + k. `inicio` is within the text.
inline std::uint64_t mascaraDoByte(std::string_view texto, std::size_t inicio, char byte) {
#ifdef __SSE2__
    const __m128i procurado = _mm_set1_epi8(byte);
    const auto marca = [procurado](__m128i lidos) { return _mm_cmpeq_epi8(lidos, procurado); };
#else
    const auto marca = nullptr;
#endif
    return mascaras::deAte64(texto, inicio, marca, [byte](unsigned char lido) {
        return lido == static_cast<unsigned char>(byte);
    });
}

/// The same for the bytes of 0x80 and above, which ASCII never has.
inline std::uint64_t mascaraDosAltos(std::string_view texto, std::size_t inicio) {
#ifdef __SSE2__
    const auto marca = [](__m128i lidos) { return lidos; };
#else
    const auto marca = nullptr;
#endif
    return mascaras::deAte64(texto, inicio, marca, [](unsigned char lido) { return lido >= 0x80; });
}

/// The same for the line ends, LF and CR alike.
inline std::uint64_t mascaraDosFinsDeLinha(std::string_view texto, std::size_t inicio) {
#ifdef __SSE2__
    const auto marca = [](__m128i lidos) {
        return _mm_or_si128(_mm_cmpeq_epi8(lidos, _mm_set1_epi8('\n')),
                            _mm_cmpeq_epi8(lidos, _mm_set1_epi8('\r')));
    };
#else
    const auto marca = nullptr;
#endif
    return mascaras::deAte64(texto, inicio, marca,
                             [](unsigned char lido) { return lido == '\n' || lido == '\r'; });
}

}  // namespace apurix
