// The program apurix: asks for the candidate file, then writes the seats, the candidate reports,
// the coalition and party summaries and the total of nominal votes.
#include <malloc.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "loader/Leitura.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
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

// A numbered line: the number, " - " and the text, written as one text.
void escreveNumerada(std::int64_t numero, std::string_view texto, std::string_view separador = {},
                     std::string_view resto = {}) {
    console::escreveLinha({decimal(numero), " - ", texto, separador, resto});
}

void conta() {
    for (const Candidato* candidato : listaCandidatos) {
        if (candidato->isEleito()) ++vagas;
        tvotos = somaVerificada(tvotos, candidato->getVotos(),
                                [] { return std::string("o total de votos nominais"); });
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
        coligacao->totaldeCandidatosEleitos();
        chavesColigacoes.push_back(coligacao->totaldeVotosColigacao());
        // The names are joined here, in the order the coalitions were made, where their parties
        // lie close together in memory, and not later in the order of votes.
        coligacao->nomesGuardados();
    }
    chavesPartidos.reserve(listaPartidos.size());
    for (const Partido* partido : listaPartidos) {
        partido->qtdCandidatosEleitos();
        chavesPartidos.push_back(partido->votacaoNominalInt());
    }
}

// For each candidate of the two groups, which groups hold a candidate of the same name. Names
// are compared by their canonical forms, each computed once.
struct Presencas {
    static constexpr std::uint8_t noPrimeiro = 1;
    static constexpr std::uint8_t noSegundo = 2;
    Tabela<std::uint8_t> porNome;
    std::deque<std::string> formas;  // the forms that differ from the name as written
    std::vector<const std::uint8_t*> doPrimeiro;
    std::vector<const std::uint8_t*> doSegundo;
};

void marca(Presencas& presencas, std::span<Candidato* const> grupo, std::uint8_t grupoBit,
           std::vector<const std::uint8_t*>& marcas) {
    std::string normalizada;
    marcas.reserve(grupo.size());
    for (std::size_t k = 0; k < grupo.size(); ++k) {
        antecipa(grupo, k, [](const Candidato& c) { return c.getNome().data(); });
        std::string_view forma = formaCanonica(grupo[k]->getNome(), normalizada);
        if (forma.data() == normalizada.data()) forma = presencas.formas.emplace_back(forma);
        auto* entrada = presencas.porNome.procura(forma);
        if (entrada == nullptr) entrada = &presencas.porNome.acrescenta(forma);
        std::uint8_t& grupos = entrada->valor;
        grupos |= grupoBit;
        marcas.push_back(&grupos);
    }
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
        if ((*marcas[k] & outroBit) == 0) {
            escreveNumerada(grupo[k]->getPosicao(), grupo[k]->imprimeCandidato());
        }
    }
}

void relatorioDeVagas() { console::escreveLinha("Número de vagas: " + decimal(vagas) + "\n"); }

void relatoriosDeCandidatos() {
    console::escreveLinha("Vereadores eleitos:");
    i = 1;
    for (const Candidato* candidato : listaCandidatos) {
        if (candidato->isEleito()) {
            escreveNumerada(i, candidato->imprimeCandidato());
        }
        ++i;
    }

    listaCandidatosVotos = listaCandidatos;
    {
        std::vector<std::int64_t> votos;
        votos.reserve(listaCandidatosVotos.size());
        for (const Candidato* candidato : listaCandidatosVotos)
            votos.push_back(candidato->getVotos());
        ordenaDecrescente(listaCandidatosVotos, std::move(votos));
    }

    // Only the first `vagas` of the ranking have a line.
    const auto primeiros = static_cast<std::size_t>(vagas);
    console::escreveLinha(
        "\n\nCandidatos mais votados (em ordem decrescente de votação e respeitando número de "
        "vagas):");
    i = 1;
    for (std::size_t k = 0; k < listaCandidatosVotos.size(); ++k) {
        // The ranking visits the records in no order of memory: ask for the next ones early.
        if (k + distancia < listaCandidatosVotos.size())
            __builtin_prefetch(listaCandidatosVotos[k + distancia], 1);
        antecipaLinhas(std::span<Candidato* const>(listaCandidatosVotos).first(primeiros), k);
        Candidato* candidato = listaCandidatosVotos[k];
        if (i <= vagas) escreveNumerada(i, candidato->imprimeCandidato());
        candidato->setPosicao(i);
        ++i;
    }

    subListaCandidatos1 = std::span<Candidato* const>(listaCandidatos).first(primeiros);
    subListaCandidatos2 = std::span<Candidato* const>(listaCandidatosVotos).first(primeiros);

    Presencas presencas;
    marca(presencas, subListaCandidatos1, Presencas::noPrimeiro, presencas.doPrimeiro);
    marca(presencas, subListaCandidatos2, Presencas::noSegundo, presencas.doSegundo);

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
    ordenaDecrescente(listaColigacoes, std::move(chavesColigacoes));
    console::escreveLinha("\n\nVotação (nominal) das coligações e número de candidatos eleitos:");
    i = 1;
    for (std::size_t k = 0; k < listaColigacoes.size(); ++k) {
        antecipa(std::span<Coligacao* const>(listaColigacoes), k,
                 [](const Coligacao& c) { return c.nomesGuardados().data(); });
        // The text of imprimeColigacao, given to the console in pieces: no line of its own is
        // built and freed for each of a file's coalitions.
        const Coligacao* coligacao = listaColigacoes[k];
        const std::int64_t eleitos = coligacao->totaldeCandidatosEleitos();
        console::escreveLinha({decimal(i), " - Coligacao: ", coligacao->nomesGuardados(), ", ",
                               decimal(coligacao->totaldeVotosColigacao()), " votos, ",
                               decimal(eleitos), terminacaoEleitos(eleitos)});
        ++i;
    }

    ordenaDecrescente(listaPartidos, std::move(chavesPartidos));
    console::escreveLinha("\n\nVotação (nominal) dos partidos e número de candidatos eleitos:");
    i = 1;
    for (std::size_t k = 0; k < listaPartidos.size(); ++k) {
        antecipa(std::span<Partido* const>(listaPartidos), k,
                 [](const Partido& p) { return p.getNome().data(); });
        const Partido* partido = listaPartidos[k];
        // A party without candidates is left out but keeps its place in the numbering.
        if (partido->qtdCandidatos() > 0) {
            // The name and the text of votacaoNominal, in pieces as well.
            const std::int64_t eleitos = partido->qtdCandidatosEleitos();
            console::escreveLinha({decimal(i), " - ", partido->getNome(), ", ",
                                   decimal(partido->qtdVotosNominais()), " votos, ",
                                   decimal(eleitos), terminacaoEleitos(eleitos)});
        }
        ++i;
    }

    console::escreveLinha("\n\nTotal de votos nominais: " + decimal(tvotos));
}

int executa() {
    // Memory freed during the run is kept for what is allocated next: on a national file a
    // fresh page, with its fault and its clearing, costs more than the work done in it.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    leiura.emplace(listaCandidatos, listaPartidos, listaColigacoes);
    conta();
    verificaFiguras();
    relatorioDeVagas();
    relatoriosDeCandidatos();
    resumos();
    console::descarrega();
    return 0;
}

}  // namespace
}  // namespace apurix

int main() { return apurix::executa(); }
