// The orders of the reports: the candidates ranked by votes, and the summaries' lists.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/Figuras.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Memoria.hpp"

namespace apurix {

/// The candidates in ranking order, every place written by the ranking before it is read.
using ListaClassificada = std::vector<Candidato*, AlocadorSemZerar<Candidato*>>;

/// Makes `listaCandidatosVotos` the candidates of `listaCandidatos` in descending order of votes,
/// those of equal votes in file order, and gives every candidate its position there, from 1.
/// `contagem` is the list's, whose least and greatest votes bound the keys; its count of the votes
/// by value is used up.
void classifica(const std::vector<Candidato*>& listaCandidatos, Contagem& contagem,
                ListaClassificada& listaCandidatosVotos);

/// Puts both summaries' lists in descending order of their keys, those of equal keys in the
/// order they had, and gives the coalitions' figures in their new order.
FigurasDasColigacoes ordenaResumos(std::vector<Coligacao*>& listaColigacoes,
                                   std::vector<Partido*>& listaPartidos, ChavesDosResumos chaves);

}  // namespace apurix
