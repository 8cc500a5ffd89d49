// The report lines: each report written, heading and lines, to the lines it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "driver/Comparacao.hpp"
#include "driver/Figuras.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Linhas.hpp"

namespace apurix {

/// "Número de vagas: " and the seats, then an empty line.
void relatorioDeVagas(Linhas& saida, std::int64_t vagas);

/// The elected candidates, each numbered by its place in the file, `lugaresDosEleitos` being
/// their places in the list as `conta` gives them. The numbered reports return the number after
/// their last place: where the line counter ends.
std::int64_t relatorioDeEleitos(Linhas& saida, std::span<Candidato* const> listaCandidatos,
                                std::span<const std::size_t> lugaresDosEleitos);

/// The first `vagas` candidates of the ranking, numbered by their places in it; `vagas` is at
/// most the ranking's length.
std::int64_t relatorioDoRanking(Linhas& saida, std::span<Candidato* const> listaCandidatosVotos,
                                std::size_t vagas);

/// The two comparison reports: the second group's candidates absent from the first, then the
/// first group's absent from the second, each numbered by its ranking position.
void relatoriosDeComparacao(Linhas& saida, const Comparacao& comparacao);

/// Every coalition, in the list's order, with its figures as `figuras` holds them.
std::int64_t resumoDasColigacoes(Linhas& saida, std::span<Coligacao* const> listaColigacoes,
                                 const FigurasDasColigacoes& figuras);

/// Every party with candidates, in the list's order; a party without any keeps its number.
std::int64_t resumoDosPartidos(Linhas& saida, std::span<Partido* const> listaPartidos);

/// "Total de votos nominais: " and the total, after two empty lines.
void totalDeVotos(Linhas& saida, std::int64_t tvotos);

}  // namespace apurix
