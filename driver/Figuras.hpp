// The figures a run works out from its records before the first report line: the seats, the
// nominal votes and the keys the summaries are ordered by.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Ordenacao.hpp"

namespace apurix {

/// What one walk of the candidates counts.
struct Contagem {
    std::int64_t vagas = 0;  // the candidates marked elected
    // Their places in the list, in its order: the elected report visits those alone.
    std::vector<std::size_t> lugaresDosEleitos;
    std::int64_t tvotos = 0;  // the votes of all of them
    // The least and the greatest vote count, which the ranking sorts within; 0 without
    // candidates.
    std::int64_t menosVotos = 0;
    std::int64_t maisVotos = 0;
    // A large file's votes counted by value, in this walk, which reads them anyway: the ranking
    // then needs one walk of the records and not two. Given up when a vote falls below 0 or at
    // the number of candidates or above, and left empty for a small file.
    ContagemPorValor votosPorValor;
};

/// Counts the candidates in one walk of the list. A total out of the signed 64-bit range stops
/// the run.
Contagem conta(std::span<Candidato* const> listaCandidatos);

/// The summaries' sort keys, in the order of the lists, and the coalitions' other figure.
struct ChavesDosResumos {
    std::vector<std::int64_t> coligacoes;            // each coalition's totaldeVotosColigacao
    std::vector<std::int64_t> eleitosDasColigacoes;  // each one's totaldeCandidatosEleitos
    std::vector<std::int64_t> partidos;              // each party's votacaoNominalInt
};

/// The figures of the coalition summary, in the order of its list once sorted: the line of the
/// k-th coalition shows votos[k] and eleitos[k].
struct FigurasDasColigacoes {
    std::vector<std::int64_t> votos;
    std::vector<std::int64_t> eleitos;
};

/// Every figure of the summaries, computed before any report so that a sum out of range stops
/// the run before its first line, in the order the records were made, where a coalition's
/// parties lie beside it; and every coalition's joined names made and kept, so that no report
/// line has one to make.
ChavesDosResumos preparaResumos(std::span<Coligacao* const> listaColigacoes,
                                std::span<Partido* const> listaPartidos);

}  // namespace apurix
