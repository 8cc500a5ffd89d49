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

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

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

icu::StringPiece pedaco(std::string_view texto) {
    return {texto.data(), static_cast<std::int32_t>(texto.size())};
}

bool jaCanonica(std::string_view texto) {
    if (ehAscii(texto)) return true;
    UErrorCode estado = U_ZERO_ERROR;
    const bool sim = nfc().isNormalizedUTF8(pedaco(texto), estado);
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

// Byte offsets of the grapheme cluster boundaries are asked of ICU over the UTF-8 text itself.
template <typename Usa>
auto comQuebras(std::string_view texto, const char* operacao, Usa usa) {
    UErrorCode estado = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, texto.data(), static_cast<std::int64_t>(texto.size()), &estado);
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

bool ehAscii(std::string_view bytes) {
    const std::size_t n = bytes.size();
    if (n < 16) {
        // A party's acronym or a short name: its first and last bytes, overlapping, read as two
        // words of eight or of four.
        const char* const dados = bytes.data();
        std::uint64_t juntos = 0;
        if (n >= 8) {
            std::uint64_t inicio;
            std::uint64_t fim;
            std::memcpy(&inicio, dados, 8);
            std::memcpy(&fim, dados + n - 8, 8);
            juntos = inicio | fim;
        } else if (n >= 4) {
            std::uint32_t inicio;
            std::uint32_t fim;
            std::memcpy(&inicio, dados, 4);
            std::memcpy(&fim, dados + n - 4, 4);
            juntos = inicio | fim;
        } else {
            for (std::size_t i = 0; i < n; ++i) juntos |= static_cast<unsigned char>(dados[i]);
        }
        return (juntos & 0x8080808080808080) == 0;
    }
    for (std::size_t inicio = 0; inicio < bytes.size(); inicio += 64) {
        if (mascaraDosAltos(bytes, inicio) != 0) return false;
    }
    return true;
}

std::optional<std::size_t> primeiroByteInvalido(std::string_view bytes) {
    // Most text of an election file is ASCII: it is passed over 64 bytes at a time, and ICU
    // decodes only the characters at the bytes of 0x80 and above.
    const auto* base = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t i = 0;  // where a character starts, all before it valid
    while (i < bytes.size()) {
        const std::size_t inicio = i;
        const std::size_t fim = inicio + std::min<std::size_t>(64, bytes.size() - inicio);
        for (std::uint64_t altos = mascaraDosAltos(bytes, inicio); altos != 0;
             altos &= ~std::uint64_t{0} << (i - inicio)) {
            i = inicio + static_cast<std::size_t>(std::countr_zero(altos));
            // No character is longer than four bytes, so a window of four decodes any of them.
            const auto janela =
                static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - i, 4));
            std::int32_t lidos = 0;
            UChar32 c;
            U8_NEXT(base + i, lidos, janela, c);
            if (c < 0) return i;
            i += static_cast<std::size_t>(lidos);
            if (i >= fim) break;
        }
        i = std::max(i, fim);
    }
    return std::nullopt;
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

std::string formaCanonica(std::string_view texto) {
    std::string guarda;
    const std::string_view forma = formaCanonica(texto, guarda);
    return forma.data() == guarda.data() ? guarda : std::string(forma);
}

std::string_view formaCanonica(std::string_view texto, std::string& guarda) {
    if (jaCanonica(texto)) return texto;
    guarda.clear();
    icu::StringByteSink<std::string> destino(&guarda, static_cast<std::int32_t>(texto.size()));
    UErrorCode estado = U_ZERO_ERROR;
    nfc().normalizeUTF8(0, pedaco(texto), destino, nullptr, estado);
    verificaIcu(estado, "formaCanonica");
    return guarda;
}

bool equivalentes(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (ehAscii(a) && ehAscii(b)) return false;
    // Two different texts that are both in NFC already are never equivalent.
    if (jaCanonica(a) && jaCanonica(b)) return false;
    return formaCanonica(a) == formaCanonica(b);
}

namespace {

// Blanks that a reader does not tell apart: the no-break space comes with text pasted from a PDF.
bool ehBranco(UChar32 c) { return c == ' ' || c == '\t' || c == 0xA0; }

// ASCII holds no format character and no other blank, and folds by its capitals alone. A name
// is copied and its letters folded in one plain loop, which also tells whether it is ASCII at all
// and whether it has blanks; only a name with a blank is walked again to join them. False, with
// `guarda` spoilt, for a text beyond ASCII.
bool dobraAscii(std::string_view texto, std::string& guarda) {
    guarda.assign(texto);
    unsigned altos = 0;
    bool brancos = false;
    for (char& c : guarda) {
        altos |= static_cast<unsigned char>(c);
        brancos = brancos || c == ' ' || c == '\t';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (altos >= 0x80) return false;
    if (!brancos) return true;
    std::size_t escritos = 0;
    bool branco = false;  // blanks stand before the next character, to be written as one
    for (const char c : guarda) {
        if (c == ' ' || c == '\t') {
            branco = escritos > 0;
            continue;
        }
        if (branco) guarda[escritos++] = ' ';
        branco = false;
        guarda[escritos++] = c;
    }
    guarda.resize(escritos);
    return true;
}

// The text without format characters and with its blanks joined, appended to `limpo`.
void limpaBrancos(std::string_view texto, std::string& limpo) {
    bool branco = false;  // as in dobraAscii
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

}  // namespace

std::string_view formaDobrada(std::string_view texto, std::string& guarda) {
    if (dobraAscii(texto, guarda)) return guarda;
    std::string limpo;
    limpo.reserve(texto.size());
    limpaBrancos(texto, limpo);
    // Folding goes character by character, so a long text is folded in pieces that ICU's 32-bit
    // lengths take, each cut before the first byte of a character.
    constexpr std::size_t pedacoMaximo = std::size_t{1} << 30;
    std::string dobrado;
    icu::StringByteSink<std::string> destino(&dobrado);
    for (std::size_t inicio = 0; inicio < limpo.size();) {
        std::size_t fim = std::min(limpo.size(), inicio + pedacoMaximo);
        while (fim < limpo.size() && U8_IS_TRAIL(static_cast<std::uint8_t>(limpo[fim]))) --fim;
        UErrorCode estado = U_ZERO_ERROR;
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT,
                               pedaco(std::string_view(limpo).substr(inicio, fim - inicio)),
                               destino, nullptr, estado);
        verificaIcu(estado, "formaDobrada");
        inicio = fim;
    }
    const std::string_view forma = formaCanonica(dobrado, guarda);
    if (forma.data() != guarda.data()) guarda = std::move(dobrado);
    return guarda;
}

bool comecaComAsterisco(std::string_view texto) {
    if (texto.empty() || texto.front() != '*') return false;
    // No ASCII character joins the character before it, so only a non-ASCII one needs ICU.
    if (texto.size() == 1 || static_cast<unsigned char>(texto[1]) < 0x80) return true;
    return comQuebras(texto, "comecaComAsterisco",
                      [](icu::BreakIterator& bi) { return bi.following(0) == 1; });
}

std::string_view inicioEmCaracteres(std::string_view texto, std::size_t maximo) {
    if (texto.size() <= maximo) return texto;  // never more clusters than bytes
    const auto fim = comQuebras(texto, "inicioEmCaracteres", [maximo](icu::BreakIterator& bi) {
        std::int32_t limite = bi.first();
        for (std::size_t n = 0; n < maximo; ++n) {
            const std::int32_t seguinte = bi.next();
            if (seguinte == icu::BreakIterator::DONE) break;
            limite = seguinte;
        }
        return limite;
    });
    return texto.substr(0, static_cast<std::size_t>(fim));
}

void corta(std::string_view texto, std::string_view separador,
           std::vector<std::string_view>& pedacos) {
    if (separador.empty()) falhaInterna("corta", "separador vazio");
    pedacos.clear();
    std::size_t inicio = 0;
    for (std::size_t achado; (achado = texto.find(separador, inicio)) != std::string_view::npos;
         inicio = achado + separador.size()) {
        pedacos.push_back(texto.substr(inicio, achado - inicio));
    }
    pedacos.push_back(texto.substr(inicio));
}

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
    // A text that is not decimal is refused as such even when it is also too long.
    std::uint64_t valor = 0;
    bool estourou = false;
    bool algarismos = false;
    // Eighteen digits never leave the range: only longer numbers need the checked steps.
    const bool curto = tamanho - i <= 18;
    for (; i < tamanho; ++i) {
        if constexpr (ignoraPontos) {
            if (texto[i] == '.') continue;
        }
        const auto algarismo = static_cast<unsigned>(static_cast<unsigned char>(texto[i]) - '0');
        if (algarismo > 9) return {0, ErroInteiro::naoDecimal};
        algarismos = true;
        if (curto) {
            valor = valor * 10 + algarismo;
        } else {
            estourou = estourou || __builtin_mul_overflow(valor, 10u, &valor) ||
                       __builtin_add_overflow(valor, algarismo, &valor);
        }
    }
    if (!algarismos) return {0, ErroInteiro::naoDecimal};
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

}  // namespace

std::string_view emDecimal(std::int64_t valor, char (&espaco)[maiorDecimal]) {
    // Every report line has numbers; most are short.
    char* const fim = espaco + maiorDecimal;
    char* inicio = fim;
    std::uint64_t resto =
        valor < 0 ? 0 - static_cast<std::uint64_t>(valor) : static_cast<std::uint64_t>(valor);
    while (resto >= 100) {
        const auto par = static_cast<std::size_t>(resto % 100);
        resto /= 100;
        inicio -= 2;
        std::memcpy(inicio, &paresDeAlgarismos[2 * par], 2);
    }
    if (resto >= 10) {
        inicio -= 2;
        std::memcpy(inicio, &paresDeAlgarismos[2 * static_cast<std::size_t>(resto)], 2);
    } else {
        *--inicio = static_cast<char>('0' + resto);
    }
    if (valor < 0) *--inicio = '-';
    return {inicio, static_cast<std::size_t>(fim - inicio)};
}

void acrescentaDecimal(std::string& texto, std::int64_t valor) {
    char espaco[maiorDecimal];
    texto += emDecimal(valor, espaco);
}

void escapaControles(std::string_view texto, std::string& destino, FimDeLinha fimDeLinha) {
    // The code in uppercase hexadecimal, with at least `algarismos` digits.
    const auto hexadecimal = [&destino](std::uint32_t codigo, int algarismos) {
        static constexpr char digitos[] = "0123456789ABCDEF";
        while (algarismos < 8 && (codigo >> (4 * algarismos)) != 0) ++algarismos;
        for (int k = algarismos - 1; k >= 0; --k) destino += digitos[(codigo >> (4 * k)) & 0xf];
    };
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
            hexadecimal(static_cast<std::uint32_t>(codigo), 4);
            destino += '}';
        } else if (codigo == '\r') {
            destino += "\\r";
        } else if (codigo == '\t') {
            destino += "\\t";
        } else {
            destino += "\\x";
            hexadecimal(codigo < 0 ? base[inicio] : static_cast<std::uint32_t>(codigo), 2);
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
