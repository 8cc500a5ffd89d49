// The program apurix: asks for the candidate file, then writes the seats, the candidate reports,
// the coalition and party summaries and the total of nominal votes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "loader/Leitura.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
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

template <typename Registro>
struct ComChave {
    std::int64_t chave;
    Registro* registro;
};

// The summaries' sort keys, computed before the first report line: a sum out of range then
// stops the run before anything of the report is written.
std::vector<ComChave<Coligacao>> chavesColigacoes;
std::vector<ComChave<Partido>> chavesPartidos;

std::string linhaNumerada(std::int64_t numero, std::string_view texto) {
    std::string linha = decimal(numero);
    linha += " - ";
    linha += texto;
    return linha;
}

void conta() {
    for (const Candidato* candidato : listaCandidatos) {
        if (candidato->isEleito()) ++vagas;
        tvotos = somaVerificada(tvotos, candidato->getVotos(),
                                [] { return std::string("o total de votos nominais"); });
    }
}

// The elected counts are summed here only to be checked; the summary texts count them again.
void calculaChaves() {
    for (Coligacao* coligacao : listaColigacoes) {
        coligacao->totaldeCandidatosEleitos();
        chavesColigacoes.push_back({coligacao->totaldeVotosColigacao(), coligacao});
    }
    for (Partido* partido : listaPartidos) {
        partido->qtdCandidatosEleitos();
        chavesPartidos.push_back({partido->votacaoNominalInt(), partido});
    }
}

// Descending order of the key, into the program-wide list itself.
template <typename Registro>
void ordenaPorChave(std::vector<ComChave<Registro>>& chaves, std::vector<Registro*>& lista) {
    std::sort(
        chaves.begin(), chaves.end(),
        [](const ComChave<Registro>& a, const ComChave<Registro>& b) { return a.chave > b.chave; });
    std::transform(chaves.begin(), chaves.end(), lista.begin(),
                   [](const ComChave<Registro>& c) { return c.registro; });
}

std::unordered_set<std::string> nomesCanonicos(std::span<Candidato* const> grupo) {
    std::unordered_set<std::string> nomes;
    for (const Candidato* candidato : grupo) nomes.insert(formaCanonica(candidato->getNome()));
    return nomes;
}

// Candidates of `grupo` whose name no candidate of `outro` bears, numbered by ranking position.
void escreveAusentes(std::span<Candidato* const> grupo, std::span<Candidato* const> outro) {
    const std::unordered_set<std::string> nomesDoOutro = nomesCanonicos(outro);
    for (const Candidato* candidato : grupo) {
        if (!nomesDoOutro.contains(formaCanonica(candidato->getNome()))) {
            console::escreveLinha(
                linhaNumerada(candidato->getPosicao(), candidato->imprimeCandidato()));
        }
    }
}

void relatorioDeVagas() { console::escreveLinha("Número de vagas: " + decimal(vagas) + "\n"); }

void relatoriosDeCandidatos() {
    console::escreveLinha("Vereadores eleitos:");
    i = 1;
    for (const Candidato* candidato : listaCandidatos) {
        if (candidato->isEleito()) {
            console::escreveLinha(linhaNumerada(i, candidato->imprimeCandidato()));
        }
        ++i;
    }

    listaCandidatosVotos = listaCandidatos;
    std::sort(listaCandidatosVotos.begin(), listaCandidatosVotos.end(),
              [](const Candidato* a, const Candidato* b) { return a->getVotos() > b->getVotos(); });

    console::escreveLinha(
        "\n\nCandidatos mais votados (em ordem decrescente de votação e respeitando número de "
        "vagas):");
    i = 1;
    for (Candidato* candidato : listaCandidatosVotos) {
        if (i <= vagas) console::escreveLinha(linhaNumerada(i, candidato->imprimeCandidato()));
        candidato->setPosicao(i);
        ++i;
    }

    const auto primeiros = static_cast<std::size_t>(vagas);
    subListaCandidatos1 = std::span<Candidato* const>(listaCandidatos).first(primeiros);
    subListaCandidatos2 = std::span<Candidato* const>(listaCandidatosVotos).first(primeiros);

    console::escreveLinha(
        "\n\nTeriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
        "(com sua posição no ranking de mais votados)");
    escreveAusentes(subListaCandidatos2, subListaCandidatos1);

    console::escreveLinha(
        "\n\nEleitos, que se beneficiaram do sistema proporcional:\n"
        "(com sua posição no ranking de mais votados)");
    escreveAusentes(subListaCandidatos1, subListaCandidatos2);
}

void resumos() {
    ordenaPorChave(chavesColigacoes, listaColigacoes);
    console::escreveLinha("\n\nVotação (nominal) das coligações e número de candidatos eleitos:");
    i = 1;
    for (const Coligacao* coligacao : listaColigacoes) {
        console::escreveLinha(linhaNumerada(i, coligacao->imprimeColigacao()));
        ++i;
    }

    ordenaPorChave(chavesPartidos, listaPartidos);
    console::escreveLinha("\n\nVotação (nominal) dos partidos e número de candidatos eleitos:");
    i = 1;
    for (const Partido* partido : listaPartidos) {
        // A party without candidates is left out but keeps its place in the numbering.
        if (!partido->getCandidato().empty()) {
            std::string linha = linhaNumerada(i, partido->getNome());
            linha += ", ";
            linha += partido->votacaoNominal();
            console::escreveLinha(linha);
        }
        ++i;
    }

    console::escreveLinha("\n\nTotal de votos nominais: " + decimal(tvotos));
}

int executa() {
    leiura.emplace(listaCandidatos, listaPartidos, listaColigacoes);
    conta();
    calculaChaves();
    relatorioDeVagas();
    relatoriosDeCandidatos();
    resumos();
    console::descarrega();
    return 0;
}

}  // namespace
}  // namespace apurix

int main() { return apurix::executa(); }
