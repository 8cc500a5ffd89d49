// The fields of one candidate line: a line's text in, its fields or the reason it is refused out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace apurix {

/// What a candidate line says. The views are into the line's text.
struct LinhaDeCandidato {
    bool eleito = false;
    std::int64_t numero = 0;
    std::string_view nome;
    std::string_view nomeDoPartido;
    std::optional<std::string_view> textoDaColigacao;  // absent for a party alone
    std::int64_t votos = 0;
};

/// Reads the fields of a candidate line (without its line end), which must be valid UTF-8 and
/// not empty. Returns false with the reason, in Portuguese, when the line is malformed.
bool leLinhaDeCandidato(std::string_view linha, LinhaDeCandidato& campos, std::string& motivo);

}  // namespace apurix
