// Text facilities the election needs from the platform, built on ICU: UTF-8 checks, canonical
// equivalence, case folding, grapheme clusters, cutting texts apart, strict decimal reading, and
// numbers and control characters written for reports and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/Falha.hpp"
#include "plataforma/Mascaras.hpp"

namespace apurix {

/// Whether every byte is below 0x80. ASCII text is valid UTF-8 and already in canonical form, so
/// the Unicode work can be skipped for it.
bool ehAscii(std::string_view bytes);

/// Byte offset of the first byte that does not belong to valid UTF-8, or nothing when all is valid.
std::optional<std::size_t> primeiroByteInvalido(std::string_view bytes);

/// The same answer by the path of the processors without AVX2, which primeiroByteInvalido takes
/// there: named so that the tests run it on every processor.
std::optional<std::size_t> primeiroByteInvalidoSemVetores(std::string_view bytes);

/// The UTF-8 check of one text made a stretch at a time, which marks the line ends, LF and CR,
/// of each stretch from the loads it makes anyway: the loader cuts a block's lines from those
/// marks while the stretch is still in the processor's cache.
class ChecagemUtf8 {
  public:
    /// With `vetores` false, the path of the processors without AVX2 on every processor.
    explicit ChecagemUtf8(std::string_view texto, bool vetores = true);

    /// Checks the next stretch of the text, of as many windows of 64 bytes as `fins` has words
    /// or up to the text's end, and marks its line ends: bit k of word w for the byte at
    /// 64 w + k from the stretch's start. Returns where the stretch ends.
    std::size_t avanca(std::span<std::uint64_t> fins);

    /// The offset of the first byte checked that is not valid UTF-8, or npos: once there is one,
    /// the stretches after are only marked.
    std::size_t primeiroInvalido() const { return invalido; }

  private:
    std::string_view texto;
    bool largo;
    std::size_t inicio = 0;   // where the next stretch starts
    std::size_t proximo = 0;  // where the next character starts, all before it valid
    std::size_t invalido = std::string_view::npos;
};

/// Number of code points of a valid UTF-8 text.
std::size_t contaCodepoints(std::string_view texto);

/// The longest text a record keeps: the records hold its length in 32 bits.
inline constexpr std::size_t maiorTexto = UINT32_MAX;

/// The length of a text a record keeps, in its 32 bits; a longer text is a programming error in
/// `operacao`, as the loader refuses such texts at their line.
inline std::uint32_t tamanhoDeRegistro(std::size_t tamanho, std::string_view operacao) {
    if (tamanho > maiorTexto) falhaInterna(operacao, "texto de 4 GiB ou mais");
    return static_cast<std::uint32_t>(tamanho);
}

/// ICU takes a text of at most 2^31 - 1 bytes at a time: a longer one is cut into pieces, each
/// starting before a character where the canonical form starts anew (one that no character
/// before it can combine with or be reordered with). A text with this many bytes in a row
/// without such a place, only combining marks and the like, cannot be cut.
inline constexpr std::size_t maiorTrechoSemFronteira = std::size_t{1} << 29;

/// Whether the valid UTF-8 text holds `comprimento` bytes or more in a row with no place where
/// its canonical form starts anew.
bool temTrechoSemFronteira(std::string_view texto,
                           std::size_t comprimento = maiorTrechoSemFronteira);

/// Cuts a valid UTF-8 text into pieces of at most `maximo` bytes, each starting where the
/// canonical form starts anew, so that the forms of the pieces joined are the form of the whole.
/// False when `maximo` / 2 bytes in a row hold no such place; the pieces are then unspecified.
bool cortaEmSegmentos(std::string_view texto, std::size_t maximo,
                      std::vector<std::string_view>& pedacos);

// The high bit of each byte of the word that is 0xC6 or above: its low seven bits plus 0x3A
// carry into the high bit from 0x46 on, never into the next byte, and only bytes with the high
// bit of their own count.
constexpr std::uint64_t bytesDesde0xC6(std::uint64_t palavra) {
    constexpr std::uint64_t baixos = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t altos = 0x8080808080808080;
    return ((palavra & baixos) + 0x3a3a3a3a3a3a3a3a) & palavra & altos;
}

/// abaixoDeU0180 of a text shorter than 4 bytes or longer than 16.
bool abaixoDeU0180Longo(std::string_view texto);

/// Whether every character of a valid UTF-8 text is below U+0180 (ASCII, Latin-1 and Latin
/// Extended-A): each is its own canonical form and none combines with the character before it,
/// so such a text is in NFC with no look at Unicode's data. In UTF-8 that is no byte of 0xC6 or
/// above, the lead bytes of the characters from U+0180 on. Names are mostly of 4 to 16 bytes,
/// looked at inline in two loads, overlapping where the text is shorter; each is looked at apart,
/// as bytes of two places joined by OR could reach 0xC6 together.
inline bool abaixoDeU0180(std::string_view texto) {
    if (texto.size() < 4 || texto.size() > 16) return abaixoDeU0180Longo(texto);
    const Pontas lidas = pontas(texto);
    return (bytesDesde0xC6(lidas.primeira) | bytesDesde0xC6(lidas.ultima)) == 0;
}

/// Whether a valid UTF-8 text is in NFC already, its own canonical form.
bool jaCanonica(std::string_view texto);

/// The NFC form of a valid UTF-8 text: two texts are canonically equivalent exactly when their
/// forms are equal. Case and blanks are kept.
std::string formaCanonica(std::string_view texto);

/// The NFC form as a view: the text itself when it is in NFC already, or else its form written
/// into `guarda`, which must outlive the view.
std::string_view formaCanonica(std::string_view texto, std::string& guarda);

/// Whether two valid UTF-8 texts are canonically equivalent; case and blanks count.
bool equivalentes(std::string_view a, std::string_view b);

/// The form in which names that a reader takes for one name are equal: the valid UTF-8 text
/// without its invisible format characters (category Cf), without blanks (space, no-break space,
/// tab) at its ends and with each run of them made one space, then case folded in full ("ß" as
/// "ss") and in NFC. The form is written into `guarda`, which the view returned is of.
std::string_view formaDobrada(std::string_view texto, std::string& guarda);

/// The same form of an ASCII text, written at `destino`, which has room for the text's bytes,
/// as the form is never longer: its length, or nothing, with `destino` spoilt, for a text beyond
/// ASCII.
std::optional<std::size_t> formaDobradaAscii(std::string_view texto, char* destino);

/// Canonical equivalence with one text, whose form is worked out once however many texts are
/// compared with it. The text must outlive the comparison.
class EquivalenteA {
  public:
    explicit EquivalenteA(std::string_view alvo);

    EquivalenteA(const EquivalenteA&) = delete;
    EquivalenteA& operator=(const EquivalenteA&) = delete;

    bool operator()(std::string_view texto);

  private:
    std::string_view alvo;
    bool alvoAscii;
    bool alvoCanonico;
    std::string formaDoAlvo;  // its NFC form, when that is not the text itself
    std::string guarda;       // the form of the text compared, reused
};

/// Whether the first user-perceived character (grapheme cluster) of the text is exactly "*".
bool comecaComAsterisco(std::string_view texto);

/// The longest start of the text made of whole grapheme clusters, at most `maximo` of them and
/// within its first 64 KiB: a cluster longer than that, as no writing has, is cut at a
/// character.
std::string_view inicioEmCaracteres(std::string_view texto, std::size_t maximo);

/// The longest start of the text of at most `maximo` bytes that ends where a UTF-8 character
/// starts, so that no character is cut.
std::string_view inicioEmBytes(std::string_view texto, std::size_t maximo);

/// Cuts the text at every occurrence of the separator, which is not empty, keeping every piece,
/// empty ones included: n occurrences give n + 1 pieces. The pieces view the text and replace
/// the earlier content of `pedacos`, which a loop over many lines reuses.
void corta(std::string_view texto, std::string_view separador,
           std::vector<std::string_view>& pedacos);

/// Whether the byte is an ASCII digit, the only digits a number in a file is written with.
constexpr bool ehAlgarismo(char c) { return c >= '0' && c <= '9'; }

enum class ErroInteiro { nenhum, naoDecimal, foraDoIntervalo };

struct InteiroLido {
    std::int64_t valor = 0;
    ErroInteiro erro = ErroInteiro::nenhum;
};

namespace inteiros {

/// The byte repeated in each byte of the word.
template <typename Palavra>
constexpr Palavra repetido(std::uint8_t byte) {
    return static_cast<Palavra>(static_cast<Palavra>(~Palavra{0}) / 0xff * byte);
}

/// The `Parte` bytes of the field from its byte `i`, each byte's bits that differ from "0", so
/// that a digit is its value.
template <typename Parte>
[[gnu::always_inline]] inline Parte semZeros(const char* bytes, std::size_t i) {
    Parte parte;
    std::memcpy(&parte, bytes + i, sizeof parte);
    return static_cast<Parte>(parte ^ repetido<Parte>('0'));
}

/// A field of 1 to 4 bytes as one word with its last byte highest and the bytes before its first
/// 0, by loads within the field alone that overlap where it is shorter than their bytes together.
[[gnu::always_inline]] inline std::uint32_t ateQuatro(const char* bytes, std::size_t n) {
    // 32 - 8n, which a shift takes modulo 32 as it is.
    const std::size_t abaixo = 0 - 8 * n;
    if (n == 4) return semZeros<std::uint32_t>(bytes, 0);
    if (n >= 2) {
        return std::uint32_t{semZeros<std::uint16_t>(bytes, n - 2)} << 16 |
               std::uint32_t{semZeros<std::uint8_t>(bytes, 0)} << (abaixo & 31);
    }
    return std::uint32_t{semZeros<std::uint8_t>(bytes, 0)} << 24;
}

/// The high bits of the bytes of the word that are above 9: adding 0x76 sets that of a byte from
/// 10 to 0x7F and keeps that of one from 0x80, where a carry into the next byte adds to a refusal
/// already due.
[[gnu::always_inline]] inline std::uint32_t acimaDe9(std::uint32_t d) {
    return ((d + 0x76767676) | d) & 0x80808080;
}

/// The number that a word of four digits 0 to 9 makes, one a byte, the first the highest: each
/// step joins the neighbours of the step before with one multiplication, bytes into pairs, pairs
/// into four.
[[gnu::always_inline]] inline std::uint32_t quatroAlgarismos(std::uint32_t d) {
    const std::uint32_t v = (d * 2561) >> 8 & 0x00ff00ff;
    return (v * 6553601) >> 16;  // what was above the 32 bits is gone
}

/// Fields of 9 to 18 bytes, by one plain loop; returned in registers, so that the value of the
/// short ones need not live in memory for it.
template <bool ignoraPontos>
std::optional<std::int64_t> soAlgarismosLongos(std::string_view texto);

/// Nearly every field is a few digits (and dots, where they are ignored): up to four bytes are
/// read as one word of 32 bits, up to eight as two, and up to eighteen, which never leave the
/// range, by a plain loop. False for anything else, and for a short field with dots elsewhere
/// than before its last three digits; the full reading then answers.
template <bool ignoraPontos>
[[gnu::always_inline]] inline bool soAlgarismos(std::string_view texto, std::int64_t& valor) {
    const std::size_t n = texto.size();
    if (n - 1 < 4) {
        const std::uint32_t d = ateQuatro(texto.data(), n);
        if (acimaDe9(d) != 0) return false;
        valor = quatroAlgarismos(d);
        return true;
    }
    if (n - 1 >= 8) {
        const std::optional<std::int64_t> longo = soAlgarismosLongos<ignoraPontos>(texto);
        if (longo) valor = *longo;
        return longo.has_value();
    }
    // The last four bytes, and the first four shifted up until those the last four hold too
    // fall out (by 64 - 8n, which a shift takes modulo 32 as it is).
    std::uint32_t ultimos = semZeros<std::uint32_t>(texto.data(), n - 4);
    const std::uint32_t primeiros = semZeros<std::uint32_t>(texto.data(), 0) << ((0 - 8 * n) & 31);
    std::uint32_t milhares = 10000;
    if constexpr (ignoraPontos) {
        // The dot of "12.345", first of the last four (0x1E once it is told from "0"), read as a
        // 0 that the digits before it are not multiplied past.
        const bool ponto = (ultimos & 0xff) == ('.' ^ '0');
        ultimos ^= ponto ? '.' ^ '0' : 0;
        milhares = ponto ? 1000 : 10000;
    }
    if ((acimaDe9(primeiros) | acimaDe9(ultimos)) != 0) return false;
    valor = std::int64_t{quatroAlgarismos(primeiros)} * milhares + quatroAlgarismos(ultimos);
    return true;
}

/// soAlgarismos for a text whose four bytes before its end may be read, its own or not: one of
/// up to four bytes is one load that ends where it ends, the bytes before it cleared.
template <bool ignoraPontos>
[[gnu::always_inline]] inline bool soAlgarismosComQuatroAntes(std::string_view texto,
                                                              std::int64_t& valor) {
    const std::size_t n = texto.size();
    if (n - 1 < 4) {
        // 32 - 8n, which a shift takes modulo 32 as it is.
        const std::uint32_t d = semZeros<std::uint32_t>(texto.data() + n - 4, 0) &
                                ~std::uint32_t{0} << ((0 - 8 * n) & 31);
        if (acimaDe9(d) != 0) return false;
        valor = quatroAlgarismos(d);
        return true;
    }
    return soAlgarismos<ignoraPontos>(texto, valor);
}

/// The full reading, signs, long numbers and refusals included, for every other text: each digit
/// a checked step, sharing nothing with the reading of the short fields.
InteiroLido leituraCompleta(std::string_view texto);
InteiroLido leituraCompletaSemPontos(std::string_view texto);

}  // namespace inteiros

/// Reads an optional "+" or "-" followed by one or more ASCII digits and nothing else, within
/// the signed 64-bit range.
inline InteiroLido leInteiro(std::string_view texto) {
    std::int64_t valor = 0;
    if (inteiros::soAlgarismos<false>(texto, valor)) return {valor, ErroInteiro::nenhum};
    return inteiros::leituraCompleta(texto);
}

/// The same reading of the text that remains once every "." is removed, as vote counts write
/// their digit groups; no copy of the text is made.
inline InteiroLido leInteiroSemPontos(std::string_view texto) {
    std::int64_t valor = 0;
    if (inteiros::soAlgarismos<true>(texto, valor)) return {valor, ErroInteiro::nenhum};
    return inteiros::leituraCompletaSemPontos(texto);
}

/// leInteiroSemPontos for a text whose four bytes before its end may be read, as a field of a
/// line that ends past the line's fourth byte.
inline InteiroLido leInteiroSemPontosComQuatroAntes(std::string_view texto) {
    std::int64_t valor = 0;
    if (inteiros::soAlgarismosComQuatroAntes<true>(texto, valor)) {
        return {valor, ErroInteiro::nenhum};
    }
    return inteiros::leituraCompletaSemPontos(texto);
}

/// The integer in plain decimal: a minus sign when negative, no leading zeros, no grouping.
std::string decimal(std::int64_t valor);

/// Room for the longest of those: a sign and 19 digits.
inline constexpr std::size_t maiorDecimal = 20;

/// The digits of a value of two digits or more, or negative, as escreveDecimal writes them.
char* escreveDecimalLongo(std::int64_t valor, char* destino);

/// The same digits written from `destino` on, where `maiorDecimal` bytes must be free. Returns
/// the end of what it wrote.
inline char* escreveDecimal(std::int64_t valor, char* destino) {
    // A summary's counts of elected are mostly one digit: written with no call.
    const auto natural = static_cast<std::uint64_t>(valor);
    if (natural < 10) {
        destino[0] = static_cast<char>('0' + natural);
        return destino + 1;
    }
    return escreveDecimalLongo(valor, destino);
}

/// The same digits appended to `texto`: report lines are built in place, with no text apart.
void acrescentaDecimal(std::string& texto, std::int64_t valor);

/// The value appended to `texto` in uppercase hexadecimal, with zeros before it up to
/// `algarismos` digits, as bytes and characters are shown in messages.
void acrescentaHexadecimal(std::string& texto, std::uint32_t valor, int algarismos);

/// What the escaping does with a line feed: the reports' own lines keep theirs, while a name or
/// a quote, which holds none of its own, shows it.
enum class FimDeLinha { guarda, mostra };

/// Appends the text to `destino` with its control characters shown, so that it cannot act on a
/// terminal: a carriage return as \r, a tab as \t, the other C0 controls (the line feed as
/// `fimDeLinha` says), DEL and the C1 controls (U+0080 to U+009F) as \xNN, NN the character's
/// code in hexadecimal, and every byte that is not valid UTF-8 as \xNN too, NN the byte. The
/// format characters (Unicode's category Cf: bidirectional controls, zero-width characters, the
/// byte-order mark), which a terminal would show as nothing or obey, as \u{NNNN}, the code in
/// uppercase hexadecimal of at least four digits.
void escapaControles(std::string_view texto, std::string& destino,
                     FimDeLinha fimDeLinha = FimDeLinha::mostra);

/// The same text, escaped, on its own, its line feeds shown.
std::string escapaControles(std::string_view texto);

}  // namespace apurix
