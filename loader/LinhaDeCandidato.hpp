// The fields of one candidate line: a line's text in, its fields or the reason it is refused out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace apurix {

/// What a candidate line says. The views are into the line's text, or into `refeitos` for a
/// quoted field with doubled quotes inside; reuse one for many lines, but do not copy it.
struct LinhaDeCandidato {
    bool eleito = false;
    std::int64_t numero = 0;
    std::string_view nome;
    std::string_view nomeDoPartido;
    std::optional<std::string_view> textoDaColigacao;  // absent for a party alone
    std::int64_t votos = 0;
    // Fields 0, 3 and 4 as read, for the warnings about them; the party name and the coalition
    // text are parts of the party field.
    std::string_view marca;
    std::string_view campoDoPartido;
    std::string_view campoDosVotos;
    // What the warnings' looks must examine on this line, a bit for each look: the reading finds
    // on the marks it makes of a short field anyway whether something in it may be odd, and flags
    // every look at a field it did not mark.
    enum Olhar : unsigned {
        olhaAsterisco = 1,  // an asterisk in the mark of a candidate not elected
        olhaPontos = 2,     // dots in the votes field other than those of thousands
        olhaTraco = 4,      // a byte beyond ASCII in the party field
        olhaBarra = 8,      // a slash in the coalition text that no blanks hold
    };
    // Fields not made by the reading are looked at in full.
    unsigned olhar = olhaAsterisco | olhaPontos | olhaTraco | olhaBarra;
    std::string refeitos;
};

enum class ResultadoDaLinha {
    candidato,  // the fields are in `campos`
    semDados,   // every field is empty, as in the ";;;;;" a spreadsheet leaves below its data
    recusada,   // malformed; the reason is in `motivo`
};

/// Reads the fields of a candidate line (without its line end), which must be valid UTF-8 and
/// not empty. A field that starts with `"` runs to the closing quote, with `""` for a quote
/// inside; the reason for a refusal is in Portuguese.
ResultadoDaLinha leLinhaDeCandidato(std::string_view linha, LinhaDeCandidato& campos,
                                    std::string& motivo);

/// The first five fields of a line cut at `separador` as a candidate line is cut at ";", quotes
/// and all: how many there are (five when there are more), or nothing when a quote breaks the
/// line. The views are into the line, or into `refeitos`.
std::optional<std::size_t> primeirosCampos(std::string_view linha, char separador,
                                           std::array<std::string_view, 5>& texto,
                                           std::string& refeitos);

}  // namespace apurix
