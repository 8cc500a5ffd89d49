// Synthetic candidate files in the shapes users run: a city, a state, a nation, and an
// adversarial file that defeats every shortcut a tally could take.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace apurix::bench {

struct Forma {
    std::string_view nome;
    std::int64_t candidatos;
    std::int64_t eleitos;
    bool adversaria;  // every candidate with its own party and coalition; votes tie everywhere
};

inline constexpr Forma formas[] = {
    {"cidade", 1'000, 55, false},
    {"estado", 100'000, 10'000, false},
    {"nacao", 1'000'000, 60'000, false},
    {"adversaria", 200'000, 50'000, true},
};

/// The shape of that name, if there is one.
std::optional<Forma> formaChamada(std::string_view nome);

/// Writes a header and the shape's candidate lines, the elected first. The same shape and seed
/// give the same bytes.
void geraArquivo(std::ostream& saida, const Forma& forma, std::uint64_t semente = 1);

}  // namespace apurix::bench
