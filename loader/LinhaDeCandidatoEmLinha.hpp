// The reading of a line's fields on the path nearly every line takes, inline in the loop of a
// file's lines: its call cost some 17 instructions a line (nacao from 848.5 to 831.5 million).
// Any other line, and every refusal, is read apart, in LinhaDeCandidato.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "loader/LinhaDeCandidato.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace leituraDaLinha {

// The separators of a line, 64 bytes at a time: one window of their bits is kept, from which each
// plain field takes the first, and a quoted field moves it past its closing quote.
class Separadores {
  public:
    // The first window is loaded at once: every line, not empty, asks for it.
    Separadores(std::string_view linha, char separador)
        : Separadores(linha, separador, mascaraDoByte(linha, 0, separador)) {}
    // The same with the first window's bits found by the caller.
    Separadores(std::string_view linha, char separador, std::uint64_t primeiros)
        : linha(linha), separador(separador), bits(primeiros) {}

    // Where the first separator not yet taken is, or the line's end.
    std::size_t proximo() {
        while (bits == 0) {
            base += 64;
            if (base >= linha.size()) return linha.size();
            bits = mascaraDoByte(linha, base, separador);
        }
        const std::size_t achado = base + static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        return achado;
    }

    // The separators before `desde`, as those inside quotes, are not taken.
    void pulaAte(std::size_t desde) {
        if (desde - base < 64) {
            bits &= ~std::uint64_t{0} << (desde - base);
        } else {
            base = desde - 64;
            bits = 0;
        }
    }

  private:
    std::string_view linha;
    char separador;
    // Bit k of `bits` is for the byte at base + k. A window after the first is loaded only when a
    // field asks for a separator and the window kept has none left, 64 bytes after the kept one:
    // a skip beyond the window leaves it a window before the place.
    std::size_t base = 0;
    std::uint64_t bits;
};

// The low `n` bits of a word, for n from 0 to 64, with no branch: each shift stays below 64.
constexpr std::uint64_t bitsAbaixoDe(std::size_t n) {
    return (std::uint64_t{1} << (n / 2) << ((n + 1) / 2)) - 1;
}

// The hyphens, slashes, blanks and bytes beyond ASCII of a party field of up to 64 bytes, as one
// bit a byte (bit k for its byte k): the split and the warnings' looks both start from them.
struct MarcasDoCampo {
    std::uint64_t hifens = 0;
    std::uint64_t barras = 0;
    std::uint64_t brancos = 0;
    std::uint64_t altos = 0;
};

// The marks of the `tamanho` bytes of `texto` from `inicio`, sixteen bytes at a time: the last
// load of a field of sixteen bytes or more ends where it ends and marks again, alike, bytes seen
// before; a shorter field is marked from a load around it, its other bytes shifted out. A text
// shorter than sixteen bytes is marked byte by byte.
[[gnu::always_inline]] inline MarcasDoCampo marcasDoCampo(std::string_view texto,
                                                          std::size_t inicio, std::size_t tamanho) {
    MarcasDoCampo marcas;
#ifdef __SSE2__
    if (texto.size() >= 16) {
        const auto junta = [&marcas, bytes = texto.data()](std::size_t de, auto poe) {
            const __m128i lidos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + de));
            const auto bits = [](int mascara) {
                return static_cast<std::uint64_t>(static_cast<std::uint16_t>(mascara));
            };
            poe(marcas.hifens, bits(_mm_movemask_epi8(_mm_cmpeq_epi8(lidos, _mm_set1_epi8('-')))));
            poe(marcas.barras, bits(_mm_movemask_epi8(_mm_cmpeq_epi8(lidos, _mm_set1_epi8('/')))));
            poe(marcas.brancos, bits(_mm_movemask_epi8(_mm_cmpeq_epi8(lidos, _mm_set1_epi8(' ')))));
            poe(marcas.altos, bits(_mm_movemask_epi8(lidos)));
        };
        if (tamanho < 16) {
            const std::size_t de = std::min(inicio, texto.size() - 16);
            const std::size_t desloca = inicio - de;
            const std::uint64_t seus = (std::uint64_t{1} << tamanho) - 1;
            junta(de, [desloca, seus](std::uint64_t& mascara, std::uint64_t b) {
                mascara = b >> desloca & seus;
            });
            return marcas;
        }
        junta(inicio, [](std::uint64_t& mascara, std::uint64_t b) { mascara = b; });
        // At most three loads more, unrolled so that each one's shift is a constant.
        std::size_t k = 16;
#pragma GCC unroll 3
        for (; k + 16 <= tamanho; k += 16) {
            junta(inicio + k, [k](std::uint64_t& mascara, std::uint64_t b) { mascara |= b << k; });
        }
        if (k < tamanho) {
            const std::size_t ultimos = tamanho - 16;
            junta(inicio + ultimos,
                  [ultimos](std::uint64_t& mascara, std::uint64_t b) { mascara |= b << ultimos; });
        }
        return marcas;
    }
#endif
    for (std::size_t k = 0; k < tamanho; ++k) {
        const auto byte = static_cast<unsigned char>(texto[inicio + k]);
        marcas.hifens |= std::uint64_t{byte == '-'} << k;
        marcas.barras |= std::uint64_t{byte == '/'} << k;
        marcas.brancos |= std::uint64_t{byte == ' '} << k;
        marcas.altos |= std::uint64_t{byte >= 0x80} << k;
    }
    return marcas;
}

#ifdef __SSE2__
// The bytes equal to `byte` among the sixteen of `texto` from `inicio`, bit k for the byte at
// inicio + k.
inline unsigned iguaisEmDezesseis(std::string_view texto, std::size_t inicio, char byte) {
    const __m128i lidos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texto.data() + inicio));
    return static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(lidos, _mm_set1_epi8(byte))));
}

// The bits of the last `n` of sixteen bytes, for the fields read so, where they end.
inline constexpr std::array<std::uint16_t, 17> ultimosDeDezesseis = [] {
    std::array<std::uint16_t, 17> bits{};
    for (std::size_t n = 1; n < bits.size(); ++n) {
        bits[n] = static_cast<std::uint16_t>(0xFFFFu << (16 - n));
    }
    return bits;
}();
#endif

// Whether some name of the coalition text holds a "/", as the warnings' exact look finds it,
// judged on the marks of the text at once, with no walk from slash to slash: each slash needs a
// blank on both sides, and one two places after another shares its blank with it.
inline bool temBarraForaDosSeparadores(std::uint64_t barras, std::uint64_t brancos) {
    return ((barras & ~((brancos << 1) & (brancos >> 1))) | (barras & (barras << 2))) != 0;
}

// The dots of a count of `n` bytes grouped by thousands, as the reading of a line marks them
// (its last byte at bit 15): one every four bytes from its end, with one to three digits before
// the first. No count of a multiple of four bytes is grouped with dots: none of them matches it.
inline constexpr std::array<std::uint16_t, 17> pontosDosMilhares = [] {
    std::array<std::uint16_t, 17> pontos{};
    for (std::size_t n = 0; n < pontos.size(); ++n) {
        for (std::size_t k = 4; n % 4 != 0 && k < n; k += 4) {
            pontos[n] = static_cast<std::uint16_t>(pontos[n] | 1u << (16 - k));
        }
    }
    return pontos;
}();

// The split of a field longer than 64 bytes, which no real party field is: its hyphens are
// looked at from the left, 64 bytes at a time, as the marks of a shorter one are at once.
bool separaColigacaoLonga(std::string_view campo, std::string_view texto, LinhaDeCandidato& campos);

// A party field split at its first " - ": the party's name before it, and the coalition's text
// after it up to a second " - ", which ends what the coalition is. False for a field with a
// hyphen that no " - " holds. The field is a part of `texto`, whose bytes around it the scan may
// read. The looks at the field that the warnings must make are flagged, from its marks.
[[gnu::always_inline]] inline bool separaColigacao(std::string_view campo, std::string_view texto,
                                                   LinhaDeCandidato& campos) {
    if (campo.size() > 64) {
        campos.olhar = LinhaDeCandidato::olhaTraco | LinhaDeCandidato::olhaBarra;
        campos.nomeDoPartido = campo;
        campos.textoDaColigacao.reset();
        return separaColigacaoLonga(campo, texto, campos);
    }
    const MarcasDoCampo marcas =
        marcasDoCampo(texto, static_cast<std::size_t>(campo.data() - texto.data()), campo.size());
    campos.olhar = marcas.altos != 0 ? unsigned{LinhaDeCandidato::olhaTraco} : 0u;
    // A separator's hyphen has a blank of the field on each side; the next one starts past the
    // blank after it, three places or more on.
    const std::uint64_t separadores = marcas.hifens & marcas.brancos << 1 & marcas.brancos >> 1;
    if (separadores == 0) {
        campos.nomeDoPartido = campo;
        campos.textoDaColigacao.reset();
        return marcas.hifens == 0;
    }
    const auto h = static_cast<std::size_t>(std::countr_zero(separadores));
    campos.nomeDoPartido = std::string_view(campo.data(), h - 1);
    const std::uint64_t seguintes = separadores >> (h + 1) >> 2;
    const std::size_t fim = seguintes == 0
                                ? campo.size()
                                : h + 2 + static_cast<std::size_t>(std::countr_zero(seguintes));
    const std::size_t inicio = h + 2;
    campos.textoDaColigacao = std::string_view(campo.data() + inicio, fim - inicio);
    // The coalition text's own bits, from where it starts past a party's name and its " - ", so
    // fewer than 64; an empty one has none.
    const std::uint64_t seus = (std::uint64_t{1} << (fim - inicio)) - 1;
    if (temBarraForaDosSeparadores(marcas.barras >> inicio & seus,
                                   marcas.brancos >> inicio & seus)) {
        campos.olhar |= LinhaDeCandidato::olhaBarra;
    }
    return true;
}

// The records keep a name's length in 32 bits, and names are compared in pieces cut between
// characters: no real name comes near either limit, so only a line long enough is looked at.
inline constexpr std::size_t maiorLinhaSemExame = std::min(maiorTexto, maiorTrechoSemFronteira);

[[gnu::noinline]] bool cabemNosRegistros(std::string_view nome, std::string_view partido,
                                         std::string& motivo);

// The refusals of the fields, apart: their texts are made on the way out of the reading of a line,
// which then keeps no text of its own (nor the stack's guard that one costs).
[[gnu::noinline, gnu::cold]] ResultadoDaLinha recusaInteiro(const char* oQue,
                                                            std::string_view texto,
                                                            ErroInteiro erro, std::string& motivo);
[[gnu::noinline, gnu::cold]] ResultadoDaLinha recusaHifen(std::string_view partido,
                                                          std::string& motivo);

// The number, the votes and the mark, once the party field is read and the fields' texts are
// kept in `campos`. With `quatroAntes`, the four bytes before the votes field's end are the
// line's, as they are past four fields: votes of up to four bytes are then read by one load.
template <bool quatroAntes>
[[gnu::always_inline]] inline ResultadoDaLinha completa(std::string_view marca,
                                                        std::string_view numeroLido,
                                                        std::string_view votosLidos,
                                                        LinhaDeCandidato& campos,
                                                        std::string& motivo) {
    const InteiroLido numero = leInteiro(numeroLido);
    if (numero.erro != ErroInteiro::nenhum) {
        return recusaInteiro("o número do candidato", numeroLido, numero.erro, motivo);
    }
    const InteiroLido votos =
        quatroAntes ? leInteiroSemPontosComQuatroAntes(votosLidos) : leInteiroSemPontos(votosLidos);
    if (votos.erro != ErroInteiro::nenhum) {
        return recusaInteiro("o campo de votos", votosLidos, votos.erro, motivo);
    }
    // Only a mark that starts with an asterisk needs its first character found, and one whose
    // asterisk stands alone or before an ASCII byte has it: no ASCII byte joins the character
    // before it.
    campos.eleito = marca.starts_with('*') &&
                    (marca.size() == 1 || static_cast<unsigned char>(marca[1]) < 0x80 ||
                     comecaComAsterisco(marca));
    campos.numero = numero.valor;
    campos.votos = votos.valor;
    return ResultadoDaLinha::candidato;
}

// The reading of any line, quoted fields and refusals included.
[[gnu::noinline]] ResultadoDaLinha leLinhaPorCampos(std::string_view linha,
                                                    LinhaDeCandidato& campos, std::string& motivo);

}  // namespace leituraDaLinha

// Nearly every line has five fields or more, none of them quoted: those are cut here with their
// places in registers, and any other line is read by the whole cut.
[[gnu::always_inline]] inline ResultadoDaLinha leLinhaDeCandidatoEmLinha(std::string_view linha,
                                                                         LinhaDeCandidato& campos,
                                                                         std::string& motivo) {
    using namespace leituraDaLinha;
    const std::size_t n = linha.size();
    const char* const bytes = linha.data();
    // A line of 64 bytes or more, as most are: the four loads of its first separators tell too
    // whether a quote is among those bytes, and only a field that starts past them, or any when
    // one is, has its first byte looked at. Four loads more give the separators of its last 64
    // bytes.
    std::uint64_t primeiros;
    std::uint64_t ultimos = 0;
    unsigned aspasNoInicio = 1;
#ifdef __SSE2__
    const __m128i separador = _mm_set1_epi8(';');
    // The separators among 16 bytes, a bit each.
    const auto separadoresDe = [separador](__m128i lidos) {
        return std::uint64_t{
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lidos, separador)))};
    };
    const auto separadoresEm = [separadoresDe](const char* de) {
        return separadoresDe(_mm_loadu_si128(reinterpret_cast<const __m128i*>(de)));
    };
    if (n >= 64) {
        const __m128i aspa = _mm_set1_epi8('"');
        primeiros = 0;
        __m128i aspasLidas = _mm_setzero_si128();
#pragma GCC unroll 4
        for (std::size_t k = 0; k < 64; k += 16) {
            const __m128i lidos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
            primeiros |= separadoresDe(lidos) << k;
            aspasLidas = _mm_or_si128(aspasLidas, _mm_cmpeq_epi8(lidos, aspa));
        }
#pragma GCC unroll 4
        for (std::size_t k = 0; k < 64; k += 16) ultimos |= separadoresEm(bytes + n - 64 + k) << k;
        aspasNoInicio = static_cast<unsigned>(_mm_movemask_epi8(aspasLidas));
    } else if (n >= 32) {
        // A shorter line, of which nacao has a fifth, by its first and its last 32 bytes, with no
        // branch on how many loads of 16 its length takes.
        primeiros = (separadoresEm(bytes) | separadoresEm(bytes + 16) << 16) |
                    (separadoresEm(bytes + n - 32) | separadoresEm(bytes + n - 16) << 16)
                        << (n - 32);
    } else {
        primeiros = mascaraDoByte(linha, 0, ';');
    }
#else
    primeiros = mascaraDoByte(linha, 0, ';');
#endif
    Separadores separadores(linha, ';', primeiros);
    const std::size_t fim0 = separadores.proximo();
    const std::size_t fim1 = separadores.proximo();
    const std::size_t fim2 = separadores.proximo();
    // The party field and the votes end at the first two separators after the name in the last
    // 64 bytes, or at the line's end, when those bytes hold all that follows the name, as they do
    // on nearly every line: whether the first window holds those separators changes from line to
    // line, and its branch was mispredicted on about half of nacao's lines.
    std::size_t fim3;
    std::size_t fim4;
    if (n >= 64 && n - fim2 <= 65) {
        const std::size_t desde = n - 64;
        const std::uint64_t depois =
            ultimos & ~bitsAbaixoDe(std::min<std::size_t>(fim2 + 1 - desde, 64));
        fim3 = desde + static_cast<std::size_t>(std::countr_zero(depois));
        fim4 = desde + static_cast<std::size_t>(std::countr_zero(depois & (depois - 1)));
    } else {
        fim3 = separadores.proximo();
        fim4 = separadores.proximo();
    }
    // Each of the five fields is there, and none starts with a quote: the tests are joined, so
    // that one branch takes them all.
    if (fim3 + 1 >= n) return leLinhaPorCampos(linha, campos, motivo);
    const auto aspas = [bytes](std::size_t k) { return static_cast<unsigned>(bytes[k] == '"'); };
    const unsigned aspasNosInicios =
        aspasNoInicio == 0 && fim2 < 63
            ? aspas(fim3 + 1)
            : aspas(0) | aspas(fim0 + 1) | aspas(fim1 + 1) | aspas(fim2 + 1) | aspas(fim3 + 1);
    if (aspasNosInicios != 0) return leLinhaPorCampos(linha, campos, motivo);
    // Five empty fields: a line without data, perhaps, which the whole cut tells.
    if (fim4 == 4) return leLinhaPorCampos(linha, campos, motivo);
    const std::string_view nome(bytes + fim1 + 1, fim2 - fim1 - 1);
    const std::string_view partido(bytes + fim2 + 1, fim3 - fim2 - 1);
    if (n >= maiorLinhaSemExame && !cabemNosRegistros(nome, partido, motivo)) {
        return ResultadoDaLinha::recusada;
    }
    // Kept as soon as they are known, which spares the registers the rest of the reading needs.
    campos.marca = std::string_view(bytes, fim0);
    campos.nome = nome;
    campos.campoDoPartido = partido;
    if (!separaColigacao(partido, linha, campos)) return recusaHifen(partido, motivo);
    const std::size_t tamanhoDosVotos = fim4 - fim3 - 1;
    // The mark's asterisks and the votes' dots are looked at on their marks when both fields are
    // 16 bytes or shorter: the line's first 16 bytes then end no later than the votes field. The
    // mark is read from the line's start, the votes up to their end, with no shift of the bits.
    unsigned asteriscos = 1;
#ifdef __SSE2__
    if (fim4 >= 16 && (fim0 | tamanhoDosVotos) <= 16) {
        asteriscos = iguaisEmDezesseis(linha, 0, '*') & ((1u << fim0) - 1);
        // The dots of the votes field, bit 16 - n + k for its byte k of n. A count read as a
        // number that starts with a digit has digits alone besides its dots.
        const unsigned pontos =
            iguaisEmDezesseis(linha, fim4 - 16, '.') & ultimosDeDezesseis[tamanhoDosVotos];
        if (pontos != 0 &&
            (pontos != pontosDosMilhares[tamanhoDosVotos] || !ehAlgarismo(bytes[fim3 + 1]))) {
            campos.olhar |= LinhaDeCandidato::olhaPontos;
        }
    } else {
        campos.olhar |= LinhaDeCandidato::olhaPontos;
    }
#else
    campos.olhar |= LinhaDeCandidato::olhaPontos;
#endif
    const std::string_view votos(bytes + fim3 + 1, tamanhoDosVotos);
    campos.campoDosVotos = votos;
    const ResultadoDaLinha lida =
        completa<true>(std::string_view(bytes, fim0),
                       std::string_view(bytes + fim0 + 1, fim1 - fim0 - 1), votos, campos, motivo);
    if (!campos.eleito && asteriscos != 0) campos.olhar |= LinhaDeCandidato::olhaAsterisco;
    return lida;
}

}  // namespace apurix
