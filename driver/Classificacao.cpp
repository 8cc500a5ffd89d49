#include "driver/Classificacao.hpp"

#include <utility>

#include "plataforma/Memoria.hpp"
#include "plataforma/Ordenacao.hpp"

namespace apurix {

void classifica(const std::vector<Candidato*>& listaCandidatos, Contagem& contagem,
                ListaClassificada& listaCandidatosVotos) {
    // Vote counts span far fewer values than a large file has candidates: counted, the ranking
    // is one or two walks of the list, in the order the records lie in memory, and needs no
    // sort keys.
    const std::size_t n = listaCandidatos.size();
    reservaComPaginasGrandes(listaCandidatosVotos, n);
    listaCandidatosVotos.resize(n);
    // The lists' rooms held apart from the lists: a position stored in a record could, for all
    // the compiler knows, change where a list lies, which it would then read again every time.
    Candidato* const* const lista = listaCandidatos.data();
    Candidato** const ranking = listaCandidatosVotos.data();
    const auto coloca = [lista, ranking](std::size_t k, std::size_t lugar) {
        ranking[lugar] = lista[k];
        lista[k]->setPosicao(static_cast<std::int64_t>(lugar) + 1);
    };
    if (contagem.votosPorValor.completa()) {
        // Counted by conta: one walk, whose stores to the ranked list land all over it, each
        // asked for 32 places ahead (nacao's ranking and conta 11.1 ms to 8.8, the count alone
        // in conta's walk 1.1 of them: 0.97 to 0.98 of the time).
        contagem.votosPorValor.coloca(
            n, contagem.menosVotos, contagem.maisVotos,
            [lista](std::size_t k) { return lista[k]->getVotos(); },
            [ranking](std::size_t lugar) { __builtin_prefetch(&ranking[lugar], 1); }, coloca);
        contagem.votosPorValor.desiste();
        return;
    }
    const bool contados = ordenaPorContagem(
        n, contagem.menosVotos, contagem.maisVotos,
        [lista](std::size_t k) { return lista[k]->getVotos(); }, coloca);
    if (contados) return;
    // Keys spread wide: a sort of keys and places, its room given back before the list is made.
    ListaClassificada().swap(listaCandidatosVotos);
    std::vector<std::int64_t> votos;
    reservaComPaginasGrandes(votos, listaCandidatos.size());
    for (const Candidato* candidato : listaCandidatos) votos.push_back(candidato->getVotos());
    // The places in the ranking; the votes' room then holds each candidate's rank by its place
    // in listaCandidatos.
    const Ordem ordem = ordemDecrescente(votos);
    std::vector<std::int64_t>& posicoes = votos;
    for (std::size_t k = 0; k < ordem.size(); ++k) {
        posicoes[ordem[k]] = static_cast<std::int64_t>(k) + 1;
    }
    // Each candidate's position is stored in list order, the order the records lie in memory:
    // in ranking order every store would be a cache miss.
    for (std::size_t k = 0; k < posicoes.size(); ++k) listaCandidatos[k]->setPosicao(posicoes[k]);
    // Given back before the ranked list is made, which then takes the same room instead of
    // fresh pages.
    std::vector<std::int64_t>().swap(votos);
    reservaComPaginasGrandes(listaCandidatosVotos, ordem.size());
    listaCandidatosVotos.resize(ordem.size());
    Candidato** const classificada = listaCandidatosVotos.data();
    for (std::size_t k = 0; k < ordem.size(); ++k) classificada[k] = lista[ordem[k]];
}

FigurasDasColigacoes ordenaResumos(std::vector<Coligacao*>& listaColigacoes,
                                   std::vector<Partido*>& listaPartidos, ChavesDosResumos chaves) {
    ordenaDecrescente(listaColigacoes, chaves.coligacoes, chaves.eleitosDasColigacoes);
    ordenaDecrescente(listaPartidos, std::move(chaves.partidos));
    return {std::move(chaves.coligacoes), std::move(chaves.eleitosDasColigacoes)};
}

}  // namespace apurix
