// The program apurix: asks for the candidate file, then writes the seats, the candidate reports,
// the coalition and party summaries and the total of nominal votes.
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loader/Leitura.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Memoria.hpp"
#include "plataforma/Ordenacao.hpp"
#include "plataforma/Tabela.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

std::vector<Candidato*> listaCandidatos;
std::vector<Partido*> listaPartidos;
std::vector<Coligacao*> listaColigacoes;
std::int64_t vagas = 0;
std::int64_t tvotos = 0;
std::optional<Leitura> leiura;
// The number of the next line of the numbered report being written; each report starts it at 1
// and the report lines carry their own number, so it ends each report one past its last line.
std::int64_t i = 0;
std::vector<Candidato*> listaCandidatosVotos;
std::span<Candidato* const> subListaCandidatos1;
std::span<Candidato* const> subListaCandidatos2;

// The loops in order of votes visit records scattered in memory: the record `distancia` places
// ahead is asked for early, and at half that distance the text it points to, by then in cache.
constexpr std::size_t distancia = 16;

template <typename Registro, typename Texto>
void antecipa(std::span<Registro* const> lista, std::size_t k, Texto&& texto) {
    if (k + distancia < lista.size()) __builtin_prefetch(lista[k + distancia]);
    if (k + distancia / 2 < lista.size()) __builtin_prefetch(texto(*lista[k + distancia / 2]));
}

// A candidate's line reads five things, each found through the one before: its name and party,
// the party's name and coalition, the coalition's names. Each is asked for a few places after
// the record it is found through, which `distancia` places ahead is asked for by the loop.
void antecipaLinhas(std::span<Candidato* const> lista, std::size_t k) {
    const std::size_t n = lista.size();
    if (k + 3 * distancia / 4 < n) {
        const Candidato* candidato = lista[k + 3 * distancia / 4];
        __builtin_prefetch(candidato->getNome().data());
        __builtin_prefetch(candidato->partidoLigado());
    }
    if (k + distancia / 2 < n) {
        if (const Partido* partido = lista[k + distancia / 2]->partidoLigado()) {
            __builtin_prefetch(partido->getNome().data());
            __builtin_prefetch(partido->getColigacao());
        }
    }
    if (k + distancia / 4 < n) {
        const Partido* partido = lista[k + distancia / 4]->partidoLigado();
        if (partido != nullptr && partido->getColigacao() != nullptr) {
            __builtin_prefetch(partido->getColigacao()->nomesGuardados().data());
        }
    }
}

// A numbered line: the number and " - ", then the rest of the line.
void numerada(Destino& linha, std::int64_t numero) {
    linha.acrescentaDecimal(numero);
    linha.acrescenta(" - ");
}

// A numbered candidate line, written as its pieces: a name may be as long as a file.
void numerada(Destino& linha, std::int64_t numero, const Candidato& candidato) {
    numerada(linha, numero);
    candidato.imprimeCandidato(linha);
}

// The position in a list as the number of its line, from 1.
std::int64_t numeroDoLugar(std::size_t lugar) { return static_cast<std::int64_t>(lugar) + 1; }

// The smallest and the greatest vote count, which the ranking sorts within.
std::int64_t menosVotos = 0;
std::int64_t maisVotos = 0;

void conta() {
    if (!listaCandidatos.empty()) menosVotos = maisVotos = listaCandidatos.front()->getVotos();
    for (const Candidato* candidato : listaCandidatos) {
        if (candidato->isEleito()) ++vagas;
        tvotos = somaVerificada(tvotos, candidato->getVotos(),
                                [] { return std::string("o total de votos nominais"); });
        menosVotos = std::min(menosVotos, candidato->getVotos());
        maisVotos = std::max(maisVotos, candidato->getVotos());
    }
}

// Every figure of the summaries is computed once before the first report line: a sum out of
// range then stops the run before anything of the report is written. The votes are kept as the
// sort keys, in the order of the lists.
std::vector<std::int64_t> chavesColigacoes;
std::vector<std::int64_t> chavesPartidos;

void verificaFiguras() {
    chavesColigacoes.reserve(listaColigacoes.size());
    for (const Coligacao* coligacao : listaColigacoes) {
        chavesColigacoes.push_back(coligacao->totaldeVotosColigacao());
        // The names are joined here, in the order the coalitions were made, where their parties
        // lie close together in memory, and not later in the order of votes.
        coligacao->nomesGuardados();
    }
    chavesPartidos.reserve(listaPartidos.size());
    for (const Partido* partido : listaPartidos) {
        chavesPartidos.push_back(partido->votacaoNominalInt());
    }
}

// For each candidate of the two groups, which groups hold a candidate of the same name, by the
// canonical forms of the names.
struct Presencas {
    static constexpr std::uint8_t noPrimeiro = 1;
    static constexpr std::uint8_t noSegundo = 2;
    Tabela<std::uint8_t> porNome;
    // The forms that differ from the names as written; the others are the names themselves.
    std::deque<std::string> formas;
    // The marks of the spellings that are not in NFC, by the spelling: a name met again, in its
    // group or in the other, is not normalised again.
    Tabela<std::uint8_t*> porGrafia;
    std::vector<const std::uint8_t*> doPrimeiro;
    std::vector<const std::uint8_t*> doSegundo;
};

// Marks the names of the group as present in it; `marcas` takes, for each candidate in the
// group's order, the groups its name is in.
void marca(Presencas& presencas, std::span<Candidato* const> grupo, std::uint8_t grupoBit,
           std::vector<const std::uint8_t*>& marcas) {
    std::string normalizada;
    marcas.reserve(grupo.size());
    for (std::size_t k = 0; k < grupo.size(); ++k) {
        antecipa(grupo, k, [](const Candidato& c) { return c.getNome().data(); });
        const std::string_view nome = grupo[k]->getNome();
        bool nova = false;
        std::uint8_t* presenca = nullptr;
        if (jaCanonica(nome)) {
            presenca = &presencas.porNome.obtem(nome, nova).valor;
        } else {
            auto& grafia = presencas.porGrafia.obtem(nome, nova);
            if (nova) {
                const std::string_view forma = formaCanonica(nome, normalizada);
                auto& entrada = presencas.porNome.obtem(forma, nova);
                if (nova) entrada.chave = presencas.formas.emplace_back(std::move(normalizada));
                grafia.valor = &entrada.valor;
            }
            presenca = grafia.valor;
        }
        *presenca |= grupoBit;
        marcas.push_back(presenca);
    }
}

void comparaGrupos(Presencas& presencas) {
    // Slots for the first group's names at once; the second's are mostly the same names, so
    // the table grows, if at all, only for those it adds.
    presencas.porNome.reserva(subListaCandidatos1.size());
    marca(presencas, subListaCandidatos1, Presencas::noPrimeiro, presencas.doPrimeiro);
    marca(presencas, subListaCandidatos2, Presencas::noSegundo, presencas.doSegundo);
}

// Candidates of `grupo` whose name no candidate of the other group bears, numbered by ranking
// position.
void escreveAusentes(std::span<Candidato* const> grupo,
                     const std::vector<const std::uint8_t*>& marcas, std::uint8_t outroBit) {
    for (std::size_t k = 0; k < grupo.size(); ++k) {
        if (k + distancia < grupo.size()) {
            __builtin_prefetch(grupo[k + distancia]);
            __builtin_prefetch(marcas[k + distancia]);
        }
        antecipaLinhas(grupo, k);
        if ((*marcas[k] & outroBit) != 0) continue;
        numerada(console::linha(), grupo[k]->getPosicao(), *grupo[k]);
        console::terminaLinha();
    }
}

void relatorioDeVagas() {
    Destino& linha = console::linha();
    linha.acrescenta("Número de vagas: ");
    linha.acrescentaDecimal(vagas);
    linha.acrescenta("\n");
    console::terminaLinha();
}

// The ranking: listaCandidatosVotos and every candidate's position.
void classifica() {
    // Vote counts span far fewer values than a large file has candidates: counted, the ranking
    // is two walks of the list, in the order the records lie in memory, and needs no sort keys.
    const std::size_t n = listaCandidatos.size();
    reservaComPaginasGrandes(listaCandidatosVotos, n);
    listaCandidatosVotos.resize(n);
    const bool contados = ordenaPorContagem(
        n, menosVotos, maisVotos, [](std::size_t k) { return listaCandidatos[k]->getVotos(); },
        [](std::size_t k, std::size_t lugar) {
            listaCandidatosVotos[lugar] = listaCandidatos[k];
            listaCandidatos[k]->setPosicao(static_cast<std::int64_t>(lugar) + 1);
        });
    if (contados) return;
    // Keys spread wide: a sort of keys and places, its room given back before the list is made.
    std::vector<Candidato*>().swap(listaCandidatosVotos);
    std::vector<std::int64_t> votos;
    reservaComPaginasGrandes(votos, listaCandidatos.size());
    for (const Candidato* candidato : listaCandidatos) votos.push_back(candidato->getVotos());
    // The places in the ranking; the votes' room then holds each candidate's rank by its place
    // in listaCandidatos.
    const std::vector<std::uint64_t> ordem = ordemDecrescente(votos);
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
    for (const std::uint64_t lugar : ordem) listaCandidatosVotos.push_back(listaCandidatos[lugar]);
}

// The summaries' orders, from the keys computed before any report.
void ordenaResumos() {
    ordenaDecrescente(listaColigacoes, std::move(chavesColigacoes));
    ordenaDecrescente(listaPartidos, std::move(chavesPartidos));
}

void relatorioDeEleitos() {
    console::escreveLinha("Vereadores eleitos:");
    for (std::size_t k = 0; k < listaCandidatos.size(); ++k) {
        const Candidato* candidato = listaCandidatos[k];
        if (!candidato->isEleito()) continue;
        numerada(console::linha(), numeroDoLugar(k), *candidato);
        console::terminaLinha();
    }
    i = numeroDoLugar(listaCandidatos.size());
}

void relatorioDoRanking() {
    console::escreveLinha(
        "\n\nCandidatos mais votados (em ordem decrescente de votação e respeitando número de "
        "vagas):");
    const std::span<Candidato* const> ranking = subListaCandidatos2;
    for (std::size_t k = 0; k < ranking.size(); ++k) {
        if (k + distancia < ranking.size()) __builtin_prefetch(ranking[k + distancia]);
        antecipaLinhas(ranking, k);
        numerada(console::linha(), numeroDoLugar(k), *ranking[k]);
        console::terminaLinha();
    }
    i = numeroDoLugar(listaCandidatosVotos.size());
}

void relatoriosDePresenca(const Presencas& presencas) {
    console::escreveLinha(
        "\n\nTeriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
        "(com sua posição no ranking de mais votados)");
    escreveAusentes(subListaCandidatos2, presencas.doSegundo, Presencas::noPrimeiro);

    console::escreveLinha(
        "\n\nEleitos, que se beneficiaram do sistema proporcional:\n"
        "(com sua posição no ranking de mais votados)");
    escreveAusentes(subListaCandidatos1, presencas.doPrimeiro, Presencas::noSegundo);
}

void resumos() {
    console::escreveLinha("\n\nVotação (nominal) das coligações e número de candidatos eleitos:");
    for (std::size_t k = 0; k < listaColigacoes.size(); ++k) {
        antecipa(std::span<Coligacao* const>(listaColigacoes), k,
                 [](const Coligacao& c) { return c.nomesGuardados().data(); });
        Destino& linha = console::linha();
        numerada(linha, numeroDoLugar(k));
        listaColigacoes[k]->imprimeColigacao(linha);
        console::terminaLinha();
    }
    i = numeroDoLugar(listaColigacoes.size());

    console::escreveLinha("\n\nVotação (nominal) dos partidos e número de candidatos eleitos:");
    for (std::size_t k = 0; k < listaPartidos.size(); ++k) {
        antecipa(std::span<Partido* const>(listaPartidos), k,
                 [](const Partido& p) { return p.getNome().data(); });
        // A party without candidates is left out but keeps its place in the numbering.
        const Partido* partido = listaPartidos[k];
        if (partido->qtdCandidatos() == 0) continue;
        Destino& linha = console::linha();
        numerada(linha, numeroDoLugar(k));
        linha.acrescenta(partido->getNome());
        linha.acrescenta(", ");
        partido->votacaoNominal(linha);
        console::terminaLinha();
    }
    i = numeroDoLugar(listaPartidos.size());

    Destino& linha = console::linha();
    linha.acrescenta("\n\nTotal de votos nominais: ");
    linha.acrescentaDecimal(tvotos);
    console::terminaLinha();
}

// The one line for a run started with arguments, which it reads none of: the name comes at the
// prompt, and the run goes on as without them.
constexpr std::string_view semArgumentos =
    "o programa não usa argumentos; digite o nome do arquivo quando ele for pedido, ou passe-o "
    "pela entrada padrão, como em echo arquivo.csv | apurix";

int executa(bool comArgumentos) {
    if (comArgumentos) avisa(semArgumentos);
    // Memory freed during the run is kept for what is allocated next: on a national file a
    // fresh page, with its fault and its clearing, costs more than the work done in it.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    leiura.emplace(listaCandidatos, listaPartidos, listaColigacoes);
    // A refused file gets its message alone, before any report and any warning.
    if (const std::optional<Recusa>& recusa = leiura->getRecusa()) paraComErro(recusa->mensagem());
    conta();
    // Everything the reports show is worked out before the first of them is written: a sum out
    // of range, or memory that runs out, then stops the run before any report line.
    verificaFiguras();
    leiura->escreveAvisos();
    classifica();
    ordenaResumos();
    const auto primeiros = static_cast<std::size_t>(vagas);
    subListaCandidatos1 = std::span<Candidato* const>(listaCandidatos).first(primeiros);
    subListaCandidatos2 = std::span<Candidato* const>(listaCandidatosVotos).first(primeiros);
    Presencas presencas;
    comparaGrupos(presencas);

    // Every text of the report is worked out by now, or is a record's own: writing it allocates
    // nothing, so that a report whose first byte is out is written whole.
    console::comecaRelatorio();
    relatorioDeVagas();
    relatorioDeEleitos();
    relatorioDoRanking();
    relatoriosDePresenca(presencas);
    resumos();
    console::descarrega();
    return 0;
}

}  // namespace
}  // namespace apurix

int main(int argc, char**) { return apurix::executa(argc > 1); }
