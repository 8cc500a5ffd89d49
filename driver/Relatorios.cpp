#include "driver/Relatorios.hpp"

#include "driver/Antecipacao.hpp"
#include "plataforma/Destino.hpp"

namespace apurix {
namespace {

// A numbered line: the number and " - ", then the rest of the line.
void numerada(Destino& linha, std::int64_t numero) {
    linha.acrescentaJuntos(maiorDecimal + 3, [numero](auto& destino) {
        destino.acrescentaDecimal(numero);
        destino.acrescenta(" - ");
    });
}

// A numbered candidate line, written as its pieces: a name may be as long as a file.
void numerada(Linhas& saida, std::int64_t numero, const Candidato& candidato) {
    // The candidate is captured by reference, so it must stay alive until the callable has run.
    saida.acrescenta([numero, &candidato](Destino& linha) {
        numerada(linha, numero);
        candidato.imprimeCandidato(linha);
    });
}

// The position in a list as the number of its line, from 1.
std::int64_t numeroDoLugar(std::size_t lugar) { return static_cast<std::int64_t>(lugar) + 1; }

// Candidates of the group whose name no candidate of the other group bears, numbered by ranking
// position.
void escreveAusentes(Linhas& saida, const Comparacao& comparacao, Comparacao::Grupo grupo) {
    const std::span<Candidato* const> candidatos = comparacao.candidatos(grupo);
    for (std::size_t k = 0; k < candidatos.size(); ++k) {
        // The index k is valid for the marks only because the span came from the same group.
        if (!comparacao.ausenteDoOutro(grupo, k)) continue;
        numerada(saida, candidatos[k]->getPosicao(), *candidatos[k]);
    }
}

}  // namespace

void relatorioDeVagas(Linhas& saida, std::int64_t vagas) {
    saida.acrescenta([vagas](Destino& linha) {
        linha.acrescenta("Número de vagas: ");
        linha.acrescentaDecimal(vagas);
        linha.acrescenta("\n");
    });
}

std::int64_t relatorioDeEleitos(Linhas& saida, std::span<Candidato* const> listaCandidatos,
                                std::span<const std::size_t> lugaresDosEleitos) {
    saida.acrescenta("Vereadores eleitos:");
    for (const std::size_t lugar : lugaresDosEleitos) {
        numerada(saida, numeroDoLugar(lugar), *listaCandidatos[lugar]);
    }
    return numeroDoLugar(listaCandidatos.size());
}

std::int64_t relatorioDoRanking(Linhas& saida, std::span<Candidato* const> listaCandidatosVotos,
                                std::size_t vagas) {
    saida.acrescenta(
        "\n\nCandidatos mais votados (em ordem decrescente de votação e respeitando número de "
        "vagas):");
    // The cut needs vagas within the list, which holds when the seats are counted over the same
    // candidates that were ranked.
    const std::span<Candidato* const> ranking = listaCandidatosVotos.first(vagas);
    for (std::size_t k = 0; k < ranking.size(); ++k) {
        antecipaLinhaDeCandidato(ranking, k);
        numerada(saida, numeroDoLugar(k), *ranking[k]);
    }
    return numeroDoLugar(listaCandidatosVotos.size());
}

void relatoriosDeComparacao(Linhas& saida, const Comparacao& comparacao) {
    saida.acrescenta(
        "\n\nTeriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
        "(com sua posição no ranking de mais votados)");
    escreveAusentes(saida, comparacao, Comparacao::Grupo::segundo);

    saida.acrescenta(
        "\n\nEleitos, que se beneficiaram do sistema proporcional:\n"
        "(com sua posição no ranking de mais votados)");
    // This group keeps the candidate list's order while its numbers come from the ranking, so they
    // need not ascend.
    escreveAusentes(saida, comparacao, Comparacao::Grupo::primeiro);
}

std::int64_t resumoDasColigacoes(Linhas& saida, std::span<Coligacao* const> listaColigacoes,
                                 const FigurasDasColigacoes& figuras) {
    saida.acrescenta("\n\nVotação (nominal) das coligações e número de candidatos eleitos:");
    for (std::size_t k = 0; k < listaColigacoes.size(); ++k) {
        antecipa(listaColigacoes, k, [](const Coligacao& c) { return c.nomesJaFeitos().data(); });
        // The same k picks the coalition and its figures, so both must have gone through the same
        // sort; otherwise one coalition's votes would appear beside another's names.
        saida.acrescenta([k, coligacao = listaColigacoes[k], &figuras](Destino& linha) {
            numerada(linha, numeroDoLugar(k));
            coligacao->imprimeColigacao(linha, figuras.votos[k], figuras.eleitos[k]);
        });
    }
    return numeroDoLugar(listaColigacoes.size());
}

std::int64_t resumoDosPartidos(Linhas& saida, std::span<Partido* const> listaPartidos) {
    saida.acrescenta("\n\nVotação (nominal) dos partidos e número de candidatos eleitos:");
    for (std::size_t k = 0; k < listaPartidos.size(); ++k) {
        // Runs before the test for candidates because it serves later places: skipped along with
        // an empty party, it would leave the name eight places on unrequested.
        antecipa(listaPartidos, k, [](const Partido& p) { return p.getNome().data(); });
        // A party without candidates is left out but keeps its place in the numbering.
        const Partido* partido = listaPartidos[k];
        if (partido->qtdCandidatos() == 0) continue;
        saida.acrescenta([k, partido](Destino& linha) {
            numerada(linha, numeroDoLugar(k));
            linha.acrescenta(partido->getNome());
            linha.acrescenta(", ");
            partido->votacaoNominal(linha);
        });
    }
    return numeroDoLugar(listaPartidos.size());
}

// The total arrives already summed and range-checked by conta.
void totalDeVotos(Linhas& saida, std::int64_t tvotos) {
    saida.acrescenta([tvotos](Destino& linha) {
        linha.acrescenta("\n\nTotal de votos nominais: ");
        linha.acrescentaDecimal(tvotos);
    });
}

}  // namespace apurix
