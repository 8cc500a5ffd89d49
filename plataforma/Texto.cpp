// ICU does the Unicode work here; this unit only adapts it to UTF-8 views.
#include "plataforma/Texto.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>

#include "plataforma/Falha.hpp"

namespace apurix {
namespace {

const icu::Normalizer2& nfc() {
    static const icu::Normalizer2* instancia = [] {
        UErrorCode estado = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(estado);
        if (U_FAILURE(estado)) falhaInterna("formaCanonica", u_errorName(estado));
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
    if (U_FAILURE(estado)) falhaInterna("formaCanonica", u_errorName(estado));
    return sim;
}

// One character break iterator serves the whole run: creating one loads ICU's rules.
icu::BreakIterator& quebraDeCaracteres() {
    static const std::unique_ptr<icu::BreakIterator> instancia = [] {
        UErrorCode estado = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> bi(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), estado));
        if (U_FAILURE(estado)) falhaInterna("comecaComAsterisco", u_errorName(estado));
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
    if (U_FAILURE(estado)) falhaInterna(operacao, u_errorName(estado));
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

// Length of the ASCII start of the text, eight bytes at a time.
std::size_t inicioAscii(std::string_view bytes) {
    constexpr std::uint64_t altos = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t bloco;
        std::memcpy(&bloco, bytes.data() + i, sizeof bloco);
        if ((bloco & altos) != 0) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

}  // namespace

bool ehAscii(std::string_view bytes) { return inicioAscii(bytes) == bytes.size(); }

std::optional<std::size_t> primeiroByteInvalido(std::string_view bytes) {
    // Most text of an election file is ASCII: only what follows the first other byte is decoded.
    const std::size_t ascii = inicioAscii(bytes);
    if (ascii == bytes.size()) return std::nullopt;
    std::optional<std::size_t> invalido;
    percorreCaracteres(bytes.substr(ascii),
                       [&invalido, ascii](const std::uint8_t* s, std::int32_t& i,
                                          std::int32_t tamanho, std::size_t inicio) {
                           const std::int32_t antes = i;
                           UChar32 c;
                           U8_NEXT(s, i, tamanho, c);
                           if (c >= 0) return true;
                           invalido = ascii + inicio + static_cast<std::size_t>(antes);
                           return false;
                       });
    return invalido;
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
    if (U_FAILURE(estado)) falhaInterna("formaCanonica", u_errorName(estado));
    return guarda;
}

bool equivalentes(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two different texts that are both in NFC already are never equivalent.
    if (jaCanonica(a) && jaCanonica(b)) return false;
    return formaCanonica(a) == formaCanonica(b);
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

std::vector<std::string_view> corta(std::string_view texto, std::string_view separador) {
    std::vector<std::string_view> pedacos;
    corta(texto, separador, pedacos);
    return pedacos;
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

std::string removeTodos(std::string_view texto, std::string_view trecho) {
    if (trecho.empty()) falhaInterna("removeTodos", "trecho vazio");
    std::string resultado;
    resultado.reserve(texto.size());
    std::size_t inicio = 0;
    for (std::size_t achado; (achado = texto.find(trecho, inicio)) != std::string_view::npos;
         inicio = achado + trecho.size()) {
        resultado += texto.substr(inicio, achado - inicio);
    }
    resultado += texto.substr(inicio);
    return resultado;
}

InteiroLido leInteiro(std::string_view texto) {
    std::string_view algarismos = texto;
    if (!algarismos.empty() && (algarismos.front() == '+' || algarismos.front() == '-')) {
        algarismos.remove_prefix(1);
    }
    if (algarismos.empty()) return {0, ErroInteiro::naoDecimal};
    for (char c : algarismos) {
        if (c < '0' || c > '9') return {0, ErroInteiro::naoDecimal};
    }
    // from_chars takes the minus sign itself, so the lowest value needs no special case.
    const std::string_view numero = texto.front() == '-' ? texto : algarismos;
    InteiroLido lido;
    const auto [fim, erro] =
        std::from_chars(numero.data(), numero.data() + numero.size(), lido.valor);
    if (erro == std::errc::result_out_of_range) return {0, ErroInteiro::foraDoIntervalo};
    if (erro != std::errc{} || fim != numero.data() + numero.size()) {
        return {0, ErroInteiro::naoDecimal};
    }
    return lido;
}

std::string decimal(std::int64_t valor) {
    char digitos[24];
    const auto fim = std::to_chars(digitos, digitos + sizeof digitos, valor).ptr;
    return {digitos, fim};
}

}  // namespace apurix
