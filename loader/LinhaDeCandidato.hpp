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
    // For a party field of 64 bytes or fewer, its slashes, blanks and bytes beyond ASCII, bit k
    // for its byte k, found by the split: the warnings' looks start from them. A longer field is
    // not marked, and its looks read its text.
    bool campoMarcado = false;
    std::uint64_t barrasDoPartido = 0;
    std::uint64_t brancosDoPartido = 0;
    std::uint64_t altosDoPartido = 0;
    // The asterisks of the mark, bit k for its byte k, and the dots of the votes field, bit
    // 16 - n + k for its byte k of n, so that its last byte is bit 15: when both fields are 16
    // bytes or shorter, the line's first 16 bytes end no later than its votes field, and the line
    // was cut by the usual way.
    bool curtosMarcados = false;
    std::uint16_t asteriscosDaMarca = 0;
    std::uint16_t pontosDosVotos = 0;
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
