// Synthetic candidate files in the shapes users run: a city, a state, a nation, an adversarial
// file that defeats every shortcut a tally could take, and one of crafted party names.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace apurix::bench {

enum class Tipo {
    comum,
    adversaria,  // every candidate with its own party and coalition; votes tie everywhere
    colisoes,    // every candidate with its own party, of a 16-byte name crafted to collide
};

struct Forma {
    std::string_view nome;
    std::int64_t candidatos;
    std::int64_t eleitos;
    Tipo tipo;
};

inline constexpr Forma formas[] = {
    {"cidade", 1'000, 55, Tipo::comum},          {"estado", 100'000, 10'000, Tipo::comum},
    {"nacao", 1'000'000, 60'000, Tipo::comum},   {"adversaria", 200'000, 50'000, Tipo::adversaria},
    {"colisoes", 80'000, 5'000, Tipo::colisoes},
};

/// The shape of that name, if there is one.
std::optional<Forma> formaChamada(std::string_view nome);

/// Writes a header and the shape's candidate lines, the elected first. The same shape and seed
/// give the same bytes.
void geraArquivo(std::ostream& saida, const Forma& forma, std::uint64_t semente = 1);

}  // namespace apurix::bench
