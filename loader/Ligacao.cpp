#include "loader/Ligacao.hpp"

#include <cstdint>
#include <cstring>

#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// A cheap mix of a spelling's ends for the places of recent lookups: a collision only costs a
// lookup in the index, so it needs no key.
std::size_t posicaoRecente(std::string_view grafia) {
    std::uint64_t mistura = grafia.size();
    if (grafia.size() >= 8) {
        std::uint64_t inicio;
        std::uint64_t fim;
        std::memcpy(&inicio, grafia.data(), 8);
        std::memcpy(&fim, grafia.data() + grafia.size() - 8, 8);
        mistura ^= inicio ^ (fim * 0x9e3779b97f4a7c15);
    } else if (grafia.size() >= 4) {
        std::uint32_t inicio;
        std::uint32_t fim;
        std::memcpy(&inicio, grafia.data(), 4);
        std::memcpy(&fim, grafia.data() + grafia.size() - 4, 4);
        mistura ^= inicio ^ (std::uint64_t{fim} << 32);
    } else {
        for (char c : grafia) mistura = mistura * 131 + static_cast<unsigned char>(c);
    }
    mistura *= 0xff51afd7ed558ccd;
    return static_cast<std::size_t>(mistura >> 56);
}

}  // namespace

void Ligacao::Chamados::acrescenta(Partido& partido) {
    if (primeiro.partido == nullptr) {
        primeiro.partido = &partido;
        return;
    }
    if (!demais) demais = std::make_unique<std::vector<Membro>>();
    demais->push_back({&partido});
}

Ligacao::Ligacao(Arena& arena, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes)
    : arena(arena), listaPartidos(listaPartidos), listaColigacoes(listaColigacoes) {
    for (Partido* partido : listaPartidos) chamados(partido->getNome()).acrescenta(*partido);
}

bool Ligacao::liga(Candidato& candidato, std::string_view nomeDoPartido,
                   std::optional<std::string_view> textoDaColigacao) {
    Chamados& conhecidos = chamados(nomeDoPartido);
    if (conhecidos.primeiro.partido != nullptr) {
        conhecidos.paraCada([this, &candidato](Membro& membro) {
            // The party the candidate was linked to before is not its last of that name.
            if (candidato.partidoLigado() != nullptr) {
                outros.push_back({&candidato, candidato.partidoLigado()});
            }
            ++membro.esperam;
            candidato.setPartido(*membro.partido);
        });
        return true;
    }
    if (textoDaColigacao) {
        // Each member's entry is found once: it tells whether the member is the party itself
        // and which names are equivalent to the last, with no name normalised again.
        corta(*textoDaColigacao, " / ", membros);
        chamadosDosMembros.clear();
        nomesDosMembros.clear();
        comoOUltimo.clear();
        for (const std::string_view membro : membros) {
            Chamados& doMembro = chamados(membro);
            chamadosDosMembros.push_back(&doMembro);
            nomesDosMembros.push_back(&doMembro == &conhecidos ? nomeDoPartido : membro);
        }
        for (const Chamados* doMembro : chamadosDosMembros) {
            comoOUltimo.push_back(doMembro == chamadosDosMembros.back());
        }
        if (Coligacao::tamanhoDosNomes(nomesDosMembros, comoOUltimo) > maiorTexto) return false;
    }

    Partido& partido = novoPartido(nomeDoPartido, conhecidos);
    ++conhecidos.primeiro.esperam;
    Coligacao& coligacao = arena.cria<Coligacao>();
    candidato.setPartido(partido);
    listaPartidos.push_back(&partido);
    if (!textoDaColigacao) {
        coligacao.setPartido(partido);
    } else {
        for (std::size_t k = 0; k < membros.size(); ++k) {
            if (chamadosDosMembros[k] == &conhecidos) {
                coligacao.setPartido(partido);
                continue;
            }
            // A partner is always a new party, even when one of that name exists.
            Partido& parceiro = novoPartido(membros[k], *chamadosDosMembros[k]);
            listaPartidos.push_back(&parceiro);
            coligacao.setPartido(parceiro);
            parceiro.setColigacao(coligacao);
        }
    }
    partido.setColigacao(coligacao);
    listaColigacoes.push_back(&coligacao);
    if (textoDaColigacao) coligacao.guardaNomes(comoOUltimo);
    return true;
}

void Ligacao::fecha(std::span<Candidato* const> ligados) {
    porNome.paraCada([](Chamados& doNome) {
        doNome.paraCada([](Membro& membro) {
            // One candidate is held in place: its party needs no room of its own.
            if (membro.esperam > 1) membro.partido->reservaCandidatos(membro.esperam);
            membro.esperam = 0;
        });
    });
    // Each party takes its candidates in file order, whichever of their parties it is. The
    // parties lie anywhere in memory: the one a few candidates ahead is asked for early.
    constexpr std::size_t adiante = 8;
    auto outro = outros.begin();
    for (std::size_t k = 0; k < ligados.size(); ++k) {
        if (k + 2 * adiante < ligados.size()) __builtin_prefetch(ligados[k + 2 * adiante]);
        if (k + adiante < ligados.size()) __builtin_prefetch(ligados[k + adiante]->partidoLigado());
        Candidato& candidato = *ligados[k];
        for (; outro != outros.end() && outro->candidato == &candidato; ++outro) {
            outro->partido->setCandidato(candidato);
        }
        candidato.partidoLigado()->setCandidato(candidato);
    }
    outros.clear();
}

// Parties are indexed as they are appended to listaPartidos, so each entry keeps its order.
Partido& Ligacao::novoPartido(std::string_view nome, Chamados& doNome) {
    Partido& partido = arena.cria<Partido>(nome);
    doNome.acrescenta(partido);
    return partido;
}

Ligacao::Chamados& Ligacao::chamados(std::string_view grafia) {
    Lembranca& lembranca = recentes[posicaoRecente(grafia)];
    if (lembranca.chamados != nullptr && lembranca.grafia == grafia) return *lembranca.chamados;
    Chamados& achados = procura(grafia);
    lembranca = {guardada, &achados};
    return achados;
}

// The entry of the canonical form of the spelling, created empty when new; `guardada` is left
// holding the spelling as the arena keeps it.
Ligacao::Chamados& Ligacao::procura(std::string_view grafia) {
    bool nova = false;
    if (ehAscii(grafia)) {
        // ASCII is its own canonical form.
        auto& entrada = porNome.obtem(grafia, nova);
        if (nova) entrada.chave = arena.copia(grafia);
        guardada = entrada.chave;
        return entrada.valor;
    }
    auto& entrada = porGrafia.obtem(grafia, nova);
    if (nova) {
        entrada.chave = arena.copia(grafia);
        const std::string_view forma = formaCanonica(entrada.chave, normalizada);
        auto& canonica = porNome.obtem(forma, nova);
        if (nova) canonica.chave = forma.data() == normalizada.data() ? arena.copia(forma) : forma;
        entrada.valor = &canonica.valor;
    }
    guardada = entrada.chave;
    return *entrada.valor;
}

}  // namespace apurix
