// Text facilities the election needs from the platform, built on ICU: UTF-8 checks, canonical
// equivalence, case folding, grapheme clusters, cutting texts apart, strict decimal reading, and
// numbers and control characters written for reports and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

/// Nearly every field is a few digits (and dots, where they are ignored): read inline by one
/// plain loop, which the full reading also reads the digits after a sign with. Eighteen of them
/// never leave the range; false for anything else.
template <bool ignoraPontos>
bool soAlgarismos(std::string_view texto, std::int64_t& valor) {
    if (texto.empty() || texto.size() > 18 || texto.front() == '.') return false;
    std::uint64_t lido = 0;
    for (const char c : texto) {
        if constexpr (ignoraPontos) {
            if (c == '.') continue;
        }
        if (!ehAlgarismo(c)) return false;
        lido = lido * 10 + static_cast<unsigned>(c - '0');
    }
    valor = static_cast<std::int64_t>(lido);
    return true;
}

/// The full reading, signs, long numbers and refusals included, for every other text.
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

/// The integer in plain decimal: a minus sign when negative, no leading zeros, no grouping.
std::string decimal(std::int64_t valor);

/// Room for the longest of those: a sign and 19 digits.
inline constexpr std::size_t maiorDecimal = 20;

/// The same digits written at the end of `espaco`, which the view returned points into.
std::string_view emDecimal(std::int64_t valor, char (&espaco)[maiorDecimal]);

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
