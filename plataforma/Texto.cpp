// ICU does the Unicode work here; this unit only adapts it to UTF-8 views.
#include "plataforma/Texto.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/putil.h>
#include <unicode/uchar.h>
#include <unicode/udata.h>
#include <unicode/uloc.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "plataforma/Antecipacao.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Mascaras.hpp"

namespace apurix {
namespace {

// ICU reports a failure by its code: short of memory is the run's memory failure, anything else
// a programming error.
void verificaIcu(UErrorCode estado, const char* operacao) {
    if (estado == U_MEMORY_ALLOCATION_ERROR) paraPorFaltaDeMemoria();
    if (U_FAILURE(estado)) falhaInterna(operacao, u_errorName(estado));
}

// ICU would take rules from files in the folder ICU_DATA names, before its own, and its default
// locale from LANG and LC_ALL: a rules file left there could change how names compare or where
// a character ends. It is told, before anything asks it for data, to use the data built into its
// library and the root locale, so that the environment changes nothing. The stop for memory
// (Falha, priority 101) is in place before this runs.
struct SoDadosEmbutidos {
    SoDadosEmbutidos() {
        u_setDataDirectory("");
        UErrorCode estado = U_ZERO_ERROR;
        udata_setFileAccess(UDATA_NO_FILES, &estado);
        uloc_setDefault("", &estado);
        verificaIcu(estado, "SoDadosEmbutidos");
    }
};
[[maybe_unused]] __attribute__((init_priority(102))) const SoDadosEmbutidos soDadosEmbutidos;

const icu::Normalizer2& nfc() {
    static const icu::Normalizer2* instancia = [] {
        UErrorCode estado = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(estado);
        verificaIcu(estado, "formaCanonica");
        return n;
    }();
    return *instancia;
}

// Every text given to ICU whole is first cut to fit its 32-bit lengths, so a longer one here is
// a piece cut wrong.
icu::StringPiece pedaco(std::string_view texto) {
    if (texto.size() > static_cast<std::size_t>(INT32_MAX)) {
        falhaInterna("pedaco", "texto longo demais para o ICU");
    }
    return {texto.data(), static_cast<std::int32_t>(texto.size())};
}

// Pieces of 1 GiB at most, well within ICU's 2^31 - 1 bytes.
constexpr std::size_t maiorPedacoParaIcu = 2 * maiorTrechoSemFronteira;

bool ehContinuacao(char byte) { return U8_IS_TRAIL(static_cast<std::uint8_t>(byte)); }

// Whether the canonical form of the text may be cut at byte `p`, the start of a character: at
// either end, and before a character that nothing before it combines with. A byte that is not
// UTF-8 counts as a place, as ICU takes it for a character of its own.
bool fronteiraEm(std::string_view texto, std::size_t p) {
    if (p == 0 || p >= texto.size()) return true;
    const auto* base = reinterpret_cast<const std::uint8_t*>(texto.data()) + p;
    const auto janela = static_cast<std::int32_t>(std::min<std::size_t>(texto.size() - p, 4));
    std::int32_t lidos = 0;
    UChar32 c;
    U8_NEXT(base, lidos, janela, c);
    return c < 0 || nfc().hasBoundaryBefore(c);
}

// The start of the character that holds byte `p`, and of the one after it.
std::size_t inicioDoCaractere(std::string_view texto, std::size_t p) {
    while (p > 0 && ehContinuacao(texto[p])) --p;
    return p;
}

std::size_t proximoCaractere(std::string_view texto, std::size_t p) {
    ++p;
    while (p < texto.size() && ehContinuacao(texto[p])) ++p;
    return p;
}

// Does `faz` with the text in pieces that ICU takes, until it returns false.
template <typename Faz>
void emPedacosParaIcu(std::string_view texto, const char* operacao, Faz faz) {
    if (texto.size() <= maiorPedacoParaIcu) {
        faz(pedaco(texto));
        return;
    }
    std::vector<std::string_view> pedacos;
    if (!cortaEmSegmentos(texto, maiorPedacoParaIcu, pedacos)) {
        // The loader refuses names with such a stretch.
        falhaInterna(operacao, "texto sem lugar de corte para o ICU");
    }
    for (const std::string_view p : pedacos) {
        if (!faz(pedaco(p))) return;
    }
}

bool normalizado(icu::StringPiece p) {
    UErrorCode estado = U_ZERO_ERROR;
    const bool sim = nfc().isNormalizedUTF8(p, estado);
    verificaIcu(estado, "formaCanonica");
    return sim;
}

// One character break iterator serves the whole run: creating one loads ICU's rules.
icu::BreakIterator& quebraDeCaracteres() {
    static const std::unique_ptr<icu::BreakIterator> instancia = [] {
        UErrorCode estado = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> bi(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), estado));
        verificaIcu(estado, "comecaComAsterisco");
        return bi;
    }();
    return *instancia;
}

// Byte offsets of the grapheme cluster boundaries are asked of ICU over the UTF-8 text itself,
// which is short enough for its 32-bit offsets.
template <typename Usa>
auto comQuebras(std::string_view texto, const char* operacao, Usa usa) {
    const icu::StringPiece curto = pedaco(texto);
    UErrorCode estado = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, curto.data(), curto.length(), &estado);
    icu::BreakIterator& bi = quebraDeCaracteres();
    bi.setText(&ut, estado);
    verificaIcu(estado, operacao);
    auto resultado = usa(bi);
    utext_close(&ut);
    return resultado;
}

// ICU's macros index with 32 bits, so a long text is walked in windows that end on a whole
// character. `passo` reads one character at index i of the window and returns false to stop.
template <typename Passo>
void percorreCaracteres(std::string_view texto, Passo passo) {
    constexpr std::size_t janelaMaxima = std::size_t{1} << 30;
    const auto* base = reinterpret_cast<const std::uint8_t*>(texto.data());
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const std::size_t resto = texto.size() - inicio;
        const bool ultima = resto <= janelaMaxima;
        const auto tamanho = static_cast<std::int32_t>(ultima ? resto : janelaMaxima);
        // A window that is not the last stops short of its end, where a character could be cut.
        const std::int32_t limite = ultima ? tamanho : tamanho - 4;
        std::int32_t i = 0;
        while (i < limite) {
            if (!passo(base + inicio, i, tamanho, inicio)) return;
        }
        inicio += static_cast<std::size_t>(i);
    }
}

}  // namespace

// The texts that the inline look leaves: those shorter than a load of four bytes and those
// longer than two of eight.
bool abaixoDeU0180Longo(std::string_view texto) {
    const std::size_t n = texto.size();
    if (n < 4) {
        for (const char c : texto) {
            if (static_cast<unsigned char>(c) >= 0xC6) return false;
        }
        return true;
    }
    std::uint64_t juntos = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t palavra;
        std::memcpy(&palavra, texto.data() + i, 8);
        juntos |= bytesDesde0xC6(palavra);
    }
    std::uint64_t ultima;
    std::memcpy(&ultima, texto.data() + n - 8, 8);
    return (juntos | bytesDesde0xC6(ultima)) == 0;
}

bool jaCanonica(std::string_view texto) {
    if (abaixoDeU0180(texto)) return true;
    if (texto.size() <= maiorPedacoParaIcu) return normalizado(pedaco(texto));
    bool sim = true;
    emPedacosParaIcu(texto, "formaCanonica", [&sim](icu::StringPiece p) {
        sim = normalizado(p);
        return sim;
    });
    return sim;
}

bool ehAscii(std::string_view bytes) {
    const std::size_t n = bytes.size();
    if (n < 16) {
        // A party's acronym or a short name.
        std::uint64_t juntos = 0;
        if (n >= 4) {
            const Pontas lidas = pontas(bytes);
            juntos = lidas.primeira | lidas.ultima;
        } else {
            for (const char c : bytes) juntos |= static_cast<unsigned char>(c);
        }
        return (juntos & 0x8080808080808080) == 0;
    }
    for (std::size_t inicio = 0; inicio < bytes.size(); inicio += 64) {
        if (mascaraDosAltos(bytes, inicio) != 0) return false;
    }
    return true;
}

namespace {

// The decoding of a text, window by window of 64 bytes from its start, in order. Most text of an
// election file is ASCII, and what is not is mostly letters of two bytes.
class Decodificacao {
  public:
    Decodificacao(std::string_view texto, std::size_t proximo) : texto(texto), proximo(proximo) {}

    std::size_t ondeContinua() const { return proximo; }

    // The window from `inicio` whose bytes of 0x80 and above `altos` marks (bit k for the byte
    // at inicio + k): ICU decodes the characters that start at them, a character that the window
    // before began passed over. The offset of the first byte that is not valid UTF-8, or npos.
    std::size_t decodifica(std::size_t inicio, std::uint64_t altos) {
        const auto* base = reinterpret_cast<const std::uint8_t*>(texto.data());
        if (proximo > inicio) altos &= ~std::uint64_t{0} << (proximo - inicio);
        for (; altos != 0; altos &= ~std::uint64_t{0} << (proximo - inicio)) {
            const std::size_t i = inicio + static_cast<std::size_t>(std::countr_zero(altos));
            // No character is longer than four bytes, so a window of four decodes any of them.
            const auto janela =
                static_cast<std::int32_t>(std::min<std::size_t>(texto.size() - i, 4));
            std::int32_t lidos = 0;
            UChar32 c;
            U8_NEXT(base + i, lidos, janela, c);
            if (c < 0) return i;
            proximo = i + static_cast<std::size_t>(lidos);
            if (proximo - inicio >= 64) break;
        }
        return std::string_view::npos;
    }

    // The same, told also which of those bytes continue a character (0x80 to 0xBF) and which
    // start one of two bytes (0xC2 to 0xDF): when every byte beyond ASCII is one of a character
    // of two bytes within the window, or continues the one the window before began, the masks
    // say so without decoding.
    std::size_t decodifica(std::size_t inicio, std::uint64_t altos, std::uint64_t continuacoes,
                           std::uint64_t iniciosDeDois) {
        const std::size_t tomados = proximo > inicio ? proximo - inicio : 0;
        if ((altos & ~continuacoes) == iniciosDeDois && (iniciosDeDois >> 63) == 0 &&
            continuacoes == (iniciosDeDois << 1 | ((std::uint64_t{1} << tomados) - 1))) {
            proximo = inicio + 64;
            return std::string_view::npos;
        }
        return decodifica(inicio, altos);
    }

  private:
    std::string_view texto;
    std::size_t proximo;
};

// The line ends of the windows from `inicio` to `ate`, one word each into `fins`, with nothing
// checked: what is left of a stretch once a byte was found invalid.
void soMarca(std::string_view texto, std::size_t inicio, std::size_t ate, std::uint64_t* fins) {
    for (; inicio < ate; inicio += 64) *fins++ = mascaraDosFinsDeLinha(texto, inicio);
}

// The windows from `inicio` to `ate` checked and their line ends marked into `fins`, by the path
// every processor has: the first invalid byte, or npos. The same masks made sixteen bytes at a
// time as below saved 3 million of nacao's 41 million instructions here: ICU decodes.
std::size_t confereSemVetores(std::string_view texto, std::size_t& proximo, std::size_t inicio,
                              std::size_t ate, std::uint64_t* fins) {
    Decodificacao decodificacao(texto, proximo);
    for (; inicio < ate; inicio += 64) {
        *fins++ = mascaraDosFinsDeLinha(texto, inicio);
        const std::size_t invalido =
            decodificacao.decodifica(inicio, mascaraDosAltos(texto, inicio));
        if (invalido != std::string_view::npos) {
            soMarca(texto, inicio + 64, ate, fins);
            return invalido;
        }
    }
    proximo = decodificacao.ondeContinua();
    return std::string_view::npos;
}

#if defined(__x86_64__)
// Two movemasks of 32 bytes as one word of 64 bits.
[[gnu::target("avx2")]] inline std::uint64_t bitsDe(__m256i primeiros, __m256i ultimos) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(primeiros))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(ultimos))} << 32;
}

// The line ends of 32 bytes, LF and CR alike, in two instructions instead of three: each byte
// looked up by its low four bits in a table that gives LF for 0xA, CR for 0xD and, for the others,
// a byte that no byte of those low bits equals (the lookup gives 0 for a byte of 0x80 and above).
[[gnu::target("avx2")]] inline __m256i finsDe(__m256i lidos) {
    const __m256i tabela = _mm256_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, '\r', 0, 0,
                                            -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, '\r', 0, 0);
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(tabela, lidos), lidos);
}

// The same with the masks made 32 bytes at a time, for the processors that have AVX2: on the
// benchmark's national file, 1,355 million instructions in all against 1,396 when ICU decodes each
// character. No lambda here: it would not take this function's target.
[[gnu::target("avx2")]] std::size_t confereLargo(std::string_view texto, std::size_t& proximo,
                                                 std::size_t inicio, std::size_t ate,
                                                 std::uint64_t* fins) {
    // A local, so that where the next character starts stays in a register.
    Decodificacao decodificacao(texto, proximo);
    const __m256i menorQueC0 = _mm256_set1_epi8(-64);
    const __m256i desdeC2 = _mm256_set1_epi8(-0x42);
    const __m256i ateDF = _mm256_set1_epi8(-98);
    for (; inicio + 64 <= ate; inicio += 64, ++fins) {
        const char* const janela = texto.data() + inicio;
        antecipaArquivo(janela);
        const __m256i primeiros = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(janela));
        const __m256i ultimos = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(janela + 32));
        *fins = bitsDe(finsDe(primeiros), finsDe(ultimos));
        // No branch for a window of ASCII alone, which the masks judge as well: over a quarter
        // of nacao's windows are, and which ones follows no pattern.
        const std::uint64_t altos = bitsDe(primeiros, ultimos);
        // As signed bytes, 0x80 to 0xBF are those below 0xC0; 0xC2 to 0xDF are those that 0xBE
        // added takes to 0x80 to 0x9D, the signed bytes below -98: one addition and one
        // comparison, where two comparisons joined took four instructions (3.1 million on nacao).
        const std::uint64_t continuacoes = bitsDe(_mm256_cmpgt_epi8(menorQueC0, primeiros),
                                                  _mm256_cmpgt_epi8(menorQueC0, ultimos));
        const std::uint64_t iniciosDeDois =
            bitsDe(_mm256_cmpgt_epi8(ateDF, _mm256_add_epi8(primeiros, desdeC2)),
                   _mm256_cmpgt_epi8(ateDF, _mm256_add_epi8(ultimos, desdeC2)));
        const std::size_t invalido =
            decodificacao.decodifica(inicio, altos, continuacoes, iniciosDeDois);
        if (invalido != std::string_view::npos) {
            soMarca(texto, inicio + 64, ate, fins + 1);
            return invalido;
        }
    }
    // The text's last window, shorter.
    proximo = decodificacao.ondeContinua();
    return confereSemVetores(texto, proximo, inicio, ate, fins);
}
#endif

// A text checked to its end, or to its first invalid byte.
std::optional<std::size_t> confereTudo(std::string_view bytes, bool vetores) {
    ChecagemUtf8 checagem(bytes, vetores);
    std::array<std::uint64_t, 64> fins;
    for (std::size_t checados = 0; checagem.primeiroInvalido() == std::string_view::npos;) {
        if (checados == bytes.size()) return std::nullopt;
        checados = checagem.avanca(fins);
    }
    return checagem.primeiroInvalido();
}

}  // namespace

ChecagemUtf8::ChecagemUtf8(std::string_view texto, bool vetores) : texto(texto), largo(false) {
#if defined(__x86_64__)
    largo = vetores && __builtin_cpu_supports("avx2");
#else
    (void)vetores;
#endif
}

std::size_t ChecagemUtf8::avanca(std::span<std::uint64_t> fins) {
    const std::size_t desde = inicio;
    inicio = std::min(texto.size(), desde + 64 * fins.size());
    if (invalido != std::string_view::npos) {
        soMarca(texto, desde, inicio, fins.data());
        return inicio;
    }
#if defined(__x86_64__)
    if (largo) {
        invalido = confereLargo(texto, proximo, desde, inicio, fins.data());
        return inicio;
    }
#endif
    invalido = confereSemVetores(texto, proximo, desde, inicio, fins.data());
    return inicio;
}

std::optional<std::size_t> primeiroByteInvalido(std::string_view bytes) {
    return confereTudo(bytes, true);
}

std::optional<std::size_t> primeiroByteInvalidoSemVetores(std::string_view bytes) {
    return confereTudo(bytes, false);
}

std::size_t contaCodepoints(std::string_view texto) {
    std::size_t n = 0;
    percorreCaracteres(
        texto, [&n](const std::uint8_t* s, std::int32_t& i, std::int32_t tamanho, std::size_t) {
            U8_FWD_1(s, i, tamanho);
            ++n;
            return true;
        });
    return n;
}

bool temTrechoSemFronteira(std::string_view texto, std::size_t comprimento) {
    if (comprimento == 0) return true;
    if (texto.size() < comprimento) return false;
    // A stretch that long holds a multiple of half its length: the stretch around each of them
    // is measured, and the next one looked at is the first beyond it.
    const std::size_t passo = std::max<std::size_t>(comprimento / 2, 1);
    for (std::size_t q = passo; q < texto.size();) {
        std::size_t antes = inicioDoCaractere(texto, q);
        while (!fronteiraEm(texto, antes)) antes = inicioDoCaractere(texto, antes - 1);
        std::size_t depois = proximoCaractere(texto, inicioDoCaractere(texto, q));
        while (!fronteiraEm(texto, depois)) depois = proximoCaractere(texto, depois);
        if (depois - antes >= comprimento) return true;
        q = (depois / passo + 1) * passo;
    }
    return false;
}

bool cortaEmSegmentos(std::string_view texto, std::size_t maximo,
                      std::vector<std::string_view>& pedacos) {
    pedacos.clear();
    // Each piece ends at the last place within its limit, searched back for at most half of
    // it: every piece but the last holds more than that, so the searches cost one pass.
    while (texto.size() > maximo) {
        std::size_t corte = inicioDoCaractere(texto, maximo);
        while (corte > maximo / 2 && !fronteiraEm(texto, corte)) {
            corte = inicioDoCaractere(texto, corte - 1);
        }
        if (corte <= maximo / 2) return false;
        pedacos.push_back(texto.substr(0, corte));
        texto.remove_prefix(corte);
    }
    pedacos.push_back(texto);
    return true;
}

std::string formaCanonica(std::string_view texto) {
    std::string guarda;
    const std::string_view forma = formaCanonica(texto, guarda);
    return forma.data() == guarda.data() ? guarda : std::string(forma);
}

std::string_view formaCanonica(std::string_view texto, std::string& guarda) {
    if (jaCanonica(texto)) return texto;
    guarda.clear();
    guarda.reserve(texto.size());
    icu::StringByteSink<std::string> destino(&guarda);
    emPedacosParaIcu(texto, "formaCanonica", [&destino](icu::StringPiece p) {
        UErrorCode estado = U_ZERO_ERROR;
        nfc().normalizeUTF8(0, p, destino, nullptr, estado);
        verificaIcu(estado, "formaCanonica");
        return true;
    });
    return guarda;
}

bool equivalentes(std::string_view a, std::string_view b) { return a == b || EquivalenteA(b)(a); }

EquivalenteA::EquivalenteA(std::string_view alvo)
    : alvo(alvo), alvoAscii(ehAscii(alvo)), alvoCanonico(alvoAscii || jaCanonica(alvo)) {}

bool EquivalenteA::operator()(std::string_view texto) {
    // The same text, as a party that is many times in one coalition is.
    if (texto.data() == alvo.data() && texto.size() == alvo.size()) return true;
    if (texto == alvo) return true;
    if (alvoAscii && ehAscii(texto)) return false;
    const std::string_view forma = formaCanonica(texto, guarda);
    // Two different texts that are both in NFC already are never equivalent.
    if (alvoCanonico) return forma.data() != texto.data() && forma == alvo;
    if (formaDoAlvo.empty()) formaDoAlvo = formaCanonica(alvo);
    return forma == formaDoAlvo;
}

namespace {

// Blanks that a reader does not tell apart: the no-break space comes with text pasted from a PDF.
bool ehBranco(UChar32 c) { return c == ' ' || c == '\t' || c == 0xA0; }

// Eight ASCII bytes at a time, each byte of a word on its own: no sum below carries into the
// next byte, as every byte is below 0x80 and the constants are below 0x40.
constexpr std::uint64_t unsEmCadaByte = 0x0101010101010101;
constexpr std::uint64_t altosEmCadaByte = 0x8080808080808080;

// The high bit of each byte that is zero, or none when no byte is: exact for the whole word.
std::uint64_t bytesZero(std::uint64_t palavra) {
    return (palavra - unsEmCadaByte) & ~palavra & altosEmCadaByte;
}

// The word with its capitals made small: a byte plus 0x3F reaches the high bit from 'A' on, plus
// 0x25 from past 'Z' on, and a capital takes 0x20, the high bit moved down two places.
std::uint64_t minusculas(std::uint64_t palavra) {
    const std::uint64_t maiusculas =
        (palavra + 0x3F * unsEmCadaByte) & ~(palavra + 0x25 * unsEmCadaByte) & altosEmCadaByte;
    return palavra | maiusculas >> 2;
}

// A word's bytes beyond ASCII, and its blanks, as high bits.
struct Vistos {
    std::uint64_t altos = 0;
    std::uint64_t brancos = 0;

    std::uint64_t dobra(std::uint64_t palavra) {
        altos |= palavra & altosEmCadaByte;
        brancos |=
            bytesZero(palavra ^ ' ' * unsEmCadaByte) | bytesZero(palavra ^ '\t' * unsEmCadaByte);
        return minusculas(palavra);
    }
};

}  // namespace

// ASCII holds no format character and no other blank, and folds by its capitals alone. A name
// is copied and its letters folded a word at a time, as in the loads of `pontas`, which also
// tells whether it is ASCII at all and whether it has blanks; only a name with a blank is walked
// again to join them.
std::optional<std::size_t> formaDobradaAscii(std::string_view texto, char* para) {
    const std::size_t n = texto.size();
    const char* const de = texto.data();
    Vistos vistos;
    if (n >= 8) {
        const auto dobraEm = [&](std::size_t i) {
            std::uint64_t palavra;
            std::memcpy(&palavra, de + i, 8);
            palavra = vistos.dobra(palavra);
            std::memcpy(para + i, &palavra, 8);
        };
        for (std::size_t i = 0; i + 8 < n; i += 8) dobraEm(i);
        dobraEm(n - 8);
    } else if (n >= 4) {
        const Pontas lidas = pontas(texto);
        const std::uint64_t dobrada = vistos.dobra(lidas.primeira | lidas.ultima << 32);
        const auto primeira = static_cast<std::uint32_t>(dobrada);
        const auto ultima = static_cast<std::uint32_t>(dobrada >> 32);
        std::memcpy(para, &primeira, 4);
        std::memcpy(para + n - 4, &ultima, 4);
    } else if (n > 0) {
        // The first, middle and last bytes, which are all there are.
        const auto byte = [de](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(de[i])};
        };
        const std::uint64_t dobrada = vistos.dobra(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
        para[0] = static_cast<char>(dobrada);
        para[n / 2] = static_cast<char>(dobrada >> 8);
        para[n - 1] = static_cast<char>(dobrada >> 16);
    }
    if (vistos.altos != 0) return std::nullopt;
    if (vistos.brancos == 0) return n;
    std::size_t escritos = 0;
    bool branco = false;  // blanks stand before the next character, to be written as one
    for (std::size_t i = 0; i < n; ++i) {
        const char c = para[i];
        if (c == ' ' || c == '\t') {
            branco = escritos > 0;
            continue;
        }
        if (branco) para[escritos++] = ' ';
        branco = false;
        para[escritos++] = c;
    }
    return escritos;
}

namespace {

// The text without format characters and with its blanks joined, appended to `limpo`.
void limpaBrancos(std::string_view texto, std::string& limpo) {
    bool branco = false;  // as in formaDobradaAscii
    const auto passo = [&](const std::uint8_t* s, std::int32_t& i, std::int32_t, std::size_t) {
        const std::int32_t inicio = i;
        UChar32 c;
        U8_NEXT_UNSAFE(s, i, c);
        if (ehBranco(c)) {
            branco = !limpo.empty();
        } else if (u_charType(c) != U_FORMAT_CHAR) {
            if (branco) limpo += ' ';
            branco = false;
            limpo.append(reinterpret_cast<const char*>(s + inicio),
                         static_cast<std::size_t>(i - inicio));
        }
        return true;
    };
    percorreCaracteres(texto, passo);
}

// The fold of a text beyond ASCII, apart from the ASCII one, which then needs no frame for
// ICU's texts.
[[gnu::noinline]] std::string_view dobraComIcu(std::string_view texto, std::string& guarda) {
    std::string limpo;
    limpo.reserve(texto.size());
    limpaBrancos(texto, limpo);
    // Folding goes character by character, so a long text is folded in pieces that ICU's 32-bit
    // lengths take, each cut before the first byte of a character.
    constexpr std::size_t pedacoMaximo = std::size_t{1} << 30;
    std::string dobrado;
    icu::StringByteSink<std::string> destino(&dobrado);
    for (std::string_view resto = limpo; !resto.empty();) {
        const std::string_view pedacoDobrado = inicioEmBytes(resto, pedacoMaximo);
        UErrorCode estado = U_ZERO_ERROR;
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, pedaco(pedacoDobrado), destino, nullptr,
                               estado);
        verificaIcu(estado, "formaDobrada");
        resto.remove_prefix(pedacoDobrado.size());
    }
    const std::string_view forma = formaCanonica(dobrado, guarda);
    if (forma.data() != guarda.data()) guarda = std::move(dobrado);
    return guarda;
}

}  // namespace

std::string_view formaDobrada(std::string_view texto, std::string& guarda) {
    guarda.resize(texto.size());
    if (const std::optional<std::size_t> tamanho = formaDobradaAscii(texto, guarda.data())) {
        guarda.resize(*tamanho);
        return guarda;
    }
    return dobraComIcu(texto, guarda);
}

bool comecaComAsterisco(std::string_view texto) {
    if (texto.empty() || texto.front() != '*') return false;
    // No ASCII character joins the character before it, so only a non-ASCII one needs ICU.
    if (texto.size() == 1 || static_cast<unsigned char>(texto[1]) < 0x80) return true;
    // The break rules place a boundary by the characters just before and after it: the start of
    // a long text is enough for those near its beginning.
    return comQuebras(inicioEmBytes(texto, 64), "comecaComAsterisco",
                      [](icu::BreakIterator& bi) { return bi.following(0) == 1; });
}

std::string_view inicioEmCaracteres(std::string_view texto, std::size_t maximo) {
    if (texto.size() <= maximo) return texto;  // never more clusters than bytes
    constexpr std::size_t janela = std::size_t{64} << 10;
    const std::string_view inicio = inicioEmBytes(texto, janela);
    // Where the start was cut, the boundaries close to the cut may be the cut's own, not the
    // text's: only those well before it count.
    const std::size_t confiavel =
        inicio.size() < texto.size() ? inicio.size() - 1024 : inicio.size();
    const auto fim = comQuebras(inicio, "inicioEmCaracteres", [&](icu::BreakIterator& bi) {
        std::size_t limite = 0;
        bi.first();
        for (std::size_t n = 0; n < maximo; ++n) {
            const std::int32_t seguinte = bi.next();
            if (seguinte == icu::BreakIterator::DONE) break;
            const auto lugar = static_cast<std::size_t>(seguinte);
            if (lugar > confiavel) break;
            limite = lugar;
        }
        return limite;
    });
    // A first cluster longer than the window is shown up to a character within it.
    if (fim == 0 && maximo > 0) return inicioEmBytes(texto, confiavel);
    return texto.substr(0, fim);
}

std::string_view inicioEmBytes(std::string_view texto, std::size_t maximo) {
    if (texto.size() <= maximo) return texto;
    return texto.substr(0, inicioDoCaractere(texto, maximo));
}

namespace {

// The cut of the other texts, by the search from the end of each separator: apart, so that the
// cut of the short ones needs no frame for its calls.
[[gnu::noinline]] void cortaPelaBusca(std::string_view texto, std::string_view separador,
                                      std::vector<std::string_view>& pedacos) {
    std::size_t inicio = 0;
    for (std::size_t achado; (achado = texto.find(separador, inicio)) != std::string_view::npos;
         inicio = achado + separador.size()) {
        pedacos.push_back(texto.substr(inicio, achado - inicio));
    }
    pedacos.push_back(texto.substr(inicio));
}

}  // namespace

void corta(std::string_view texto, std::string_view separador,
           std::vector<std::string_view>& pedacos) {
    if (separador.empty()) falhaInterna("corta", "separador vazio");
    pedacos.clear();
    std::size_t inicio = 0;
    const std::size_t n = texto.size();
    const std::size_t m = separador.size();
    if (n >= 8 && n <= 64 && m <= n) {
        // A coalition's text is mostly this short. A separator stands where its middle byte
        // does, which names seldom hold (" / " and the like): its places come from words of 8
        // bytes, the last ending at the text's end, as the high bits of the bytes that equal it,
        // and each is looked at from the left, as a search from the end of the last separator
        // would find them. A place read twice, or marked past one that equals, is checked again.
        const std::size_t meio = m / 2;
        const std::uint64_t procurado = unsEmCadaByte * static_cast<unsigned char>(separador[meio]);
        const char* const dados = texto.data();
        for (std::size_t desde = 0;; desde = std::min(desde + 8, n - 8)) {
            std::uint64_t palavra;
            std::memcpy(&palavra, dados + desde, 8);
            for (std::uint64_t iguais = bytesZero(palavra ^ procurado); iguais != 0;
                 iguais &= iguais - 1) {
                const std::size_t lugar =
                    desde + static_cast<std::size_t>(std::countr_zero(iguais)) / 8;
                if (lugar < inicio + meio || lugar - meio + m > n) continue;
                const std::size_t achado = lugar - meio;
                std::size_t j = 0;
                while (j < m && dados[achado + j] == separador[j]) ++j;
                if (j < m) continue;
                pedacos.push_back(texto.substr(inicio, achado - inicio));
                inicio = achado + m;
            }
            if (desde + 8 >= n) break;
        }
        pedacos.push_back(texto.substr(inicio));
        return;
    }
    cortaPelaBusca(texto, separador, pedacos);
}

template <bool ignoraPontos>
std::optional<std::int64_t> inteiros::soAlgarismosLongos(std::string_view texto) {
    if (texto.empty() || texto.size() > 18 || texto.front() == '.') return std::nullopt;
    std::uint64_t lido = 0;
    for (const char c : texto) {
        if constexpr (ignoraPontos) {
            if (c == '.') continue;
        }
        if (!ehAlgarismo(c)) return std::nullopt;
        lido = lido * 10 + static_cast<unsigned>(c - '0');
    }
    return static_cast<std::int64_t>(lido);
}

template std::optional<std::int64_t> inteiros::soAlgarismosLongos<false>(std::string_view);
template std::optional<std::int64_t> inteiros::soAlgarismosLongos<true>(std::string_view);

namespace {

// Both readings in one pass. Where dots are ignored they may stand anywhere, even before the
// sign: the text is read as if they had been removed first.
template <bool ignoraPontos>
InteiroLido leDecimal(std::string_view texto) {
    const std::size_t tamanho = texto.size();
    std::size_t i = 0;
    if constexpr (ignoraPontos) {
        while (i < tamanho && texto[i] == '.') ++i;
    }
    const bool negativo = i < tamanho && texto[i] == '-';
    if (i < tamanho && (negativo || texto[i] == '+')) ++i;
    const std::string_view algarismos = texto.substr(i);
    std::uint64_t valor = 0;
    bool estourou = false;
    // Each step checked, so that this reading, which the short fields' one is tested against,
    // shares nothing with it. A text that is not decimal is refused as such even when it is also
    // too long.
    for (const char c : algarismos) {
        if constexpr (ignoraPontos) {
            if (c == '.') continue;
        }
        if (!ehAlgarismo(c)) return {0, ErroInteiro::naoDecimal};
        estourou = estourou || __builtin_mul_overflow(valor, 10u, &valor) ||
                   __builtin_add_overflow(valor, static_cast<unsigned>(c - '0'), &valor);
    }
    // No digit at all: nothing after the sign, or dots alone where they are ignored.
    if (algarismos.find_first_not_of('.') == std::string_view::npos) {
        return {0, ErroInteiro::naoDecimal};
    }
    // The lowest value has no positive counterpart: its magnitude is one more than the highest.
    const std::uint64_t limite =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negativo ? 1 : 0);
    if (estourou || valor > limite) return {0, ErroInteiro::foraDoIntervalo};
    const std::int64_t resultado =
        negativo ? static_cast<std::int64_t>(0 - valor) : static_cast<std::int64_t>(valor);
    return {resultado, ErroInteiro::nenhum};
}

}  // namespace

InteiroLido inteiros::leituraCompleta(std::string_view texto) { return leDecimal<false>(texto); }

InteiroLido inteiros::leituraCompletaSemPontos(std::string_view texto) {
    return leDecimal<true>(texto);
}

std::string decimal(std::int64_t valor) {
    std::string texto;
    acrescentaDecimal(texto, valor);
    return texto;
}

namespace {

// The two digits of every number below 100, side by side: a number is written two digits at a
// time, from its last.
constexpr std::array<char, 200> paresDeAlgarismos = [] {
    std::array<char, 200> pares{};
    for (std::size_t k = 0; k < 100; ++k) {
        pares[2 * k] = static_cast<char>('0' + k / 10);
        pares[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return pares;
}();

// The count of decimal digits of the value, zero's being 1.
std::size_t quantosAlgarismos(std::uint64_t valor) {
    // From the bits to the digits: 1233 / 4096 is just above log10(2), so the guess is the count
    // or one short of it, and one comparison with the least value of that many digits and one
    // more settles which. The first bound is 0 where it would be 1: zero then has one digit.
    static constexpr std::array<std::uint64_t, 20> menores = [] {
        std::array<std::uint64_t, 20> potencias{};
        std::uint64_t potencia = 1;
        for (std::uint64_t& menor : potencias) {
            menor = potencia;
            potencia *= 10;
        }
        potencias[0] = 0;
        return potencias;
    }();
    const auto estimativa = (static_cast<std::size_t>(std::bit_width(valor | 1)) * 1233) >> 12;
    return estimativa + (valor >= menores[estimativa] ? 1 : 0);
}

// The same count for a value below 2^32, by one addition: the table holds, for each bit length,
// that length's least count of digits in the high half and, where the next power of ten falls
// within the length, 2^32 less that power in the low half, which carries into the count.
std::size_t quantosAlgarismos32(std::uint32_t valor) {
    static constexpr std::array<std::uint64_t, 32> somas = [] {
        std::array<std::uint64_t, 32> tabela{};
        for (std::size_t bits = 0; bits < 32; ++bits) {
            const std::uint64_t menor = std::uint64_t{1} << bits;
            std::uint64_t algarismos = 1;
            std::uint64_t potencia = 10;
            while (potencia <= menor) {
                ++algarismos;
                potencia *= 10;
            }
            tabela[bits] = algarismos << 32;
            if (potencia <= (std::uint64_t{1} << 32))
                tabela[bits] += (std::uint64_t{1} << 32) - potencia;
        }
        return tabela;
    }();
    const auto bits = static_cast<std::size_t>(std::bit_width(valor | 1)) - 1;
    return static_cast<std::size_t>((valor + somas[bits]) >> 32);
}

// Writes the digits of `resto` backwards from `fim`, down to `inicio`, where the last one or two
// go: a pair at a time from the end.
template <typename Inteiro>
void escreveAlgarismos(Inteiro resto, char* inicio, char* fim) {
    while (resto >= 100) {
        const auto par = static_cast<std::size_t>(resto % 100);
        resto /= 100;
        fim -= 2;
        std::memcpy(fim, &paresDeAlgarismos[2 * par], 2);
    }
    if (resto >= 10) {
        std::memcpy(inicio, &paresDeAlgarismos[2 * static_cast<std::size_t>(resto)], 2);
    } else {
        *inicio = static_cast<char>('0' + resto);
    }
}

}  // namespace

char* escreveDecimalLongo(std::int64_t valor, char* destino) {
    // Every report line has numbers, most of them short: the count of digits first, so that
    // they go straight where they belong.
    std::uint64_t resto =
        valor < 0 ? 0 - static_cast<std::uint64_t>(valor) : static_cast<std::uint64_t>(valor);
    if (valor < 0) *destino++ = '-';
    // Below 2^32, as nearly all are, the count and the pairs come by 32-bit arithmetic: 10
    // instructions a pair instead of 17.
    if (resto > std::numeric_limits<std::uint32_t>::max()) {
        char* const fim = destino + quantosAlgarismos(resto);
        escreveAlgarismos(resto, destino, fim);
        return fim;
    }
    const auto curto = static_cast<std::uint32_t>(resto);
    char* const fim = destino + quantosAlgarismos32(curto);
    escreveAlgarismos(curto, destino, fim);
    return fim;
}

void acrescentaDecimal(std::string& texto, std::int64_t valor) {
    char espaco[maiorDecimal];
    texto.append(espaco, escreveDecimal(valor, espaco));
}

void acrescentaHexadecimal(std::string& texto, std::uint32_t valor, int algarismos) {
    static constexpr char digitos[] = "0123456789ABCDEF";
    while (algarismos < 8 && (valor >> (4 * algarismos)) != 0) ++algarismos;
    for (int k = algarismos - 1; k >= 0; --k) texto += digitos[(valor >> (4 * k)) & 0xf];
}

void escapaControles(std::string_view texto, std::string& destino, FimDeLinha fimDeLinha) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(texto.data());
    std::size_t copiados = 0;
    std::size_t i = 0;
    while (i < texto.size()) {
        const std::size_t inicio = i;
        if (base[i] >= 0x20 && base[i] < 0x7f) {
            ++i;
            continue;
        }
        // No character is longer than four bytes, so a window of four decodes any of them.
        const auto janela = static_cast<std::int32_t>(std::min<std::size_t>(texto.size() - i, 4));
        std::int32_t lidos = 0;
        UChar32 codigo;
        U8_NEXT(base + i, lidos, janela, codigo);
        // A bad byte is shown alone, so that the bytes after it are read for what they are.
        i += codigo < 0 ? 1 : static_cast<std::size_t>(lidos);
        const bool guardado = codigo == '\n' && fimDeLinha == FimDeLinha::guarda;
        const bool controle =
            codigo < 0 || (codigo < 0x20 && !guardado) || (codigo >= 0x7f && codigo <= 0x9f);
        // Format characters are invisible, and some of them reorder the text around them: a
        // right-to-left override makes "gpj.exe" of "exe.jpg".
        const bool formato = !controle && codigo > 0x9f && u_charType(codigo) == U_FORMAT_CHAR;
        if (!controle && !formato) continue;
        destino.append(texto, copiados, inicio - copiados);
        copiados = i;
        if (formato) {
            destino += "\\u{";
            acrescentaHexadecimal(destino, static_cast<std::uint32_t>(codigo), 4);
            destino += '}';
        } else if (codigo == '\r') {
            destino += "\\r";
        } else if (codigo == '\t') {
            destino += "\\t";
        } else {
            destino += "\\x";
            acrescentaHexadecimal(
                destino, codigo < 0 ? base[inicio] : static_cast<std::uint32_t>(codigo), 2);
        }
    }
    destino.append(texto, copiados);
}

std::string escapaControles(std::string_view texto) {
    std::string escapado;
    escapado.reserve(texto.size());
    escapaControles(texto, escapado);
    return escapado;
}

}  // namespace apurix
