// The program's three lists and the loads that fill them, as the loader's tests drive them.
#include "tests/kit/Carregamentos.hpp"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "loader/Recusa.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "tests/kit/Redirecionamento.hpp"

namespace apurix {

// Emptying first makes the new load's result independent of earlier ones; acrescenta skips that
// step, so a second text meets what the first left.
void Carregamentos::carrega(std::string_view conteudo, std::string_view nome) {
    limpa();
    acrescenta(conteudo, nome);
}

void Carregamentos::acrescenta(std::string_view conteudo, std::string_view nome) {
    // A deque grows without moving its elements, so earlier loads stay in place while the lists
    // point into them.
    leituras.emplace_back(nome, conteudo, candidatos, partidos, coligacoes);
}

void Carregamentos::carregaPeloNome(const std::string& nome) {
    limpa();
    // The loader reads the name by its descriptor.
    const Redirecionamento entrada(STDIN_FILENO, nome + "\n");
    ::testing::internal::CaptureStdout();
    // This constructor gets no text: it takes the name from the redirected input, which must stay
    // in scope until here.
    leituras.emplace_back(candidatos, partidos, coligacoes);
    ::testing::internal::GetCapturedStdout();
}

void Carregamentos::carregaDoDisco(const std::string& conteudo) {
    carregaPeloNome(pasta.poe("cidade.csv", conteudo));
}

// The lists hold plain pointers, so they are emptied along with the loads; clearing leituras alone
// would leave them dangling.
void Carregamentos::limpa() {
    candidatos.clear();
    partidos.clear();
    coligacoes.clear();
    leituras.clear();
}

std::string Carregamentos::recusa() const {
    // Needs at least one load since the last limpa, as back() on an empty deque is undefined.
    const std::optional<Recusa>& recusada = leituras.back().getRecusa();
    return recusada ? recusada->mensagem() : "";
}

// Lines follow list order, so the same items in another order give a different result.
std::vector<std::string> Carregamentos::retrato() const {
    std::vector<std::string> linhas;
    for (const Candidato* candidato : candidatos) {
        linhas.push_back((candidato->isEleito() ? "* " : "  ") + candidato->imprimeCandidato());
    }
    for (const Partido* partido : partidos) {
        std::string linha(partido->getNome());
        linha += ':';
        for (const Candidato* candidato : partido->getCandidato()) {
            linha += " ";
            linha += candidato->getNome();
        }
        // Matches by pointer, not by name; the second coalition in the list gives 1.
        const auto coligacao =
            std::find(coligacoes.begin(), coligacoes.end(), partido->getColigacao());
        const long lugar =
            coligacao == coligacoes.end() ? -1 : std::distance(coligacoes.begin(), coligacao);
        linhas.push_back(linha + " / coligação " + std::to_string(lugar));
    }
    for (const Coligacao* coligacao : coligacoes) linhas.push_back(coligacao->nomesDosPartidos());
    return linhas;
}

}  // namespace apurix
