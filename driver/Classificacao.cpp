#include "driver/Classificacao.hpp"

#include <cstdint>
#include <span>
#include <utility>

#include "driver/Antecipacao.hpp"
#include "plataforma/Memoria.hpp"
#include "plataforma/Ordenacao.hpp"

namespace apurix {

namespace {

// The ranking of votes spread wide: a sort of keys and places.
void classificaPorChaves(const std::vector<Candidato*>& listaCandidatos,
                         ListaClassificada& listaCandidatosVotos) {
    Candidato* const* const lista = listaCandidatos.data();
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

}  // namespace

void classifica(const std::vector<Candidato*>& listaCandidatos, Contagem& contagem,
                ListaClassificada& listaCandidatosVotos) {
    // Vote counts span far fewer values than a large file has candidates: counted, the ranking
    // is a walk of the votes `conta` kept, one of the records in the order they lie in memory,
    // which stores the positions, and one that fills the ranked list.
    const std::size_t n = listaCandidatos.size();
    reservaComPaginasGrandes(listaCandidatosVotos, n);
    listaCandidatosVotos.resize(n);
    // The lists' rooms held apart from the lists: a position stored in a record could, for all
    // the compiler knows, change where a list lies, which it would then read again every time.
    Candidato* const* const lista = listaCandidatos.data();
    Candidato** const ranking = listaCandidatosVotos.data();
    if (contagem.votosBaixos.size() != n) {
        // A list whose records fit the cache: they are read again, and the list filled as the
        // count places them.
        const bool contados = ordenaPorContagem(
            n, contagem.menosVotos, contagem.maisVotos,
            [lista](std::size_t k) { return lista[k]->getVotos(); },
            [lista, ranking](std::size_t k, std::size_t lugar) {
                ranking[lugar] = lista[k];
                lista[k]->setPosicao(static_cast<std::int64_t>(lugar) + 1);
            });
        if (contados) return;
        classificaPorChaves(listaCandidatos, listaCandidatosVotos);
        return;
    }
    // A key's distance below the greatest fits 32 bits whenever the keys are counted, so the
    // low bits of the votes give it, modulo 2^32, as the whole votes would.
    const std::int64_t maior = contagem.maisVotos;
    const auto topo = static_cast<std::uint32_t>(maior);
    std::uint32_t* const votosBaixos = contagem.votosBaixos.data();
    const bool contados =
        n <= UINT32_MAX &&
        ordenaPorContagem(
            n, contagem.menosVotos, maior,
            [votosBaixos, maior, topo](std::size_t k) {
                return maior - std::int64_t{static_cast<std::uint32_t>(topo - votosBaixos[k])};
            },
            // A vote's room takes its candidate's place once its key is read for the last time.
            [lista, votosBaixos](std::size_t k, std::size_t lugar) {
                votosBaixos[k] = static_cast<std::uint32_t>(lugar);
                lista[k]->setPosicao(static_cast<std::int64_t>(lugar) + 1);
            });
    // The list's stores land all over it, in a walk of their own with nothing else in flight.
    if (contados) {
        const std::span<Candidato* const> lugares(ranking, n);
        for (std::size_t k = 0; k < n; ++k) {
            antecipaLugar(lugares, contagem.votosBaixos, k);
            ranking[votosBaixos[k]] = lista[k];
        }
    }
    decltype(contagem.votosBaixos)().swap(contagem.votosBaixos);
    if (!contados) classificaPorChaves(listaCandidatos, listaCandidatosVotos);
}

FigurasDasColigacoes ordenaResumos(std::vector<Coligacao*>& listaColigacoes,
                                   std::vector<Partido*>& listaPartidos, ChavesDosResumos chaves) {
    ordenaDecrescente(listaColigacoes, chaves.coligacoes, chaves.eleitosDasColigacoes);
    ordenaDecrescente(listaPartidos, std::move(chaves.partidos));
    return {std::move(chaves.coligacoes), std::move(chaves.eleitosDasColigacoes)};
}

}  // namespace apurix
