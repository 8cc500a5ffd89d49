#include "driver/Figuras.hpp"

#include <algorithm>
#include <string>

#include "plataforma/Falha.hpp"

namespace apurix {

Contagem conta(std::span<Candidato* const> listaCandidatos) {
    // The sums in locals, which stay in registers: the list of places, growing in the loop,
    // would make every store to the struct a store to memory.
    std::int64_t tvotos = 0;
    std::int64_t menosVotos = listaCandidatos.empty() ? 0 : listaCandidatos.front()->getVotos();
    std::int64_t maisVotos = menosVotos;
    Contagem contagem;
    // From 2^18 candidates on: below, the counts' fresh pages cost more than the walk they spare
    // (adversaria's 200,000 candidates 1.01 of the time, 245 faults more).
    constexpr std::size_t contadosAqui = std::size_t{1} << 18;
    if (listaCandidatos.size() >= contadosAqui) {
        contagem.votosPorValor = ContagemPorValor(listaCandidatos.size());
    }
    bool porValor = contagem.votosPorValor.completa();
    for (std::size_t k = 0; k < listaCandidatos.size(); ++k) {
        const Candidato* candidato = listaCandidatos[k];
        if (porValor) porValor = contagem.votosPorValor.conta(candidato->getVotos());
        if (candidato->isEleito()) contagem.lugaresDosEleitos.push_back(k);
        tvotos = somaVerificada(tvotos, candidato->getVotos(),
                                [] { return std::string("o total de votos nominais"); });
        menosVotos = std::min(menosVotos, candidato->getVotos());
        maisVotos = std::max(maisVotos, candidato->getVotos());
    }
    contagem.vagas = static_cast<std::int64_t>(contagem.lugaresDosEleitos.size());
    contagem.tvotos = tvotos;
    contagem.menosVotos = menosVotos;
    contagem.maisVotos = maisVotos;
    return contagem;
}

ChavesDosResumos preparaResumos(std::span<Coligacao* const> listaColigacoes,
                                std::span<Partido* const> listaPartidos) {
    ChavesDosResumos chaves;
    chaves.coligacoes.reserve(listaColigacoes.size());
    chaves.eleitosDasColigacoes.reserve(listaColigacoes.size());
    for (const Coligacao* coligacao : listaColigacoes) {
        const Coligacao::VotosEEleitos figuras = coligacao->votosEEleitos();
        chaves.coligacoes.push_back(figuras.votos);
        chaves.eleitosDasColigacoes.push_back(figuras.eleitos);
        // The names are joined here, in the order the coalitions were made, where their parties
        // lie close together in memory, and not later in the order of votes.
        coligacao->nomesGuardados();
    }
    chaves.partidos.reserve(listaPartidos.size());
    for (const Partido* partido : listaPartidos) {
        chaves.partidos.push_back(partido->votacaoNominalInt());
    }
    return chaves;
}

}  // namespace apurix
