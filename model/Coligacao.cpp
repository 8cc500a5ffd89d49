#include "model/Coligacao.hpp"

#include <algorithm>

#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

void Coligacao::setPartido(Partido& membro) { setPartido(membro, Arena::doPrograma()); }

namespace {

// Apart, so that the sum's walk, which the summary makes for every coalition, sets up no frame
// for the message's text: adversaria 1.6 million instructions fewer.
[[noreturn, gnu::noinline]] void paraPelaSoma(const Coligacao& coligacao) {
    paraPorEstouro(*coligacao.somaForaDoIntervalo());
}

}  // namespace

std::int64_t Coligacao::totaldeCandidatosEleitos() const {
    std::int64_t total = 0;
    for (const Partido* membro : partido.itens()) {
        total = somaVerificada(total, membro->qtdCandidatosEleitos(),
                               [&] { return nomeDaSoma("a contagem de eleitos"); });
    }
    return total;
}

std::int64_t Coligacao::totaldeVotosColigacao() const {
    const std::optional<std::int64_t> soma = somaDosVotos(nullptr);
    if (!soma) paraPelaSoma(*this);
    return *soma;
}

Coligacao::VotosEEleitos Coligacao::votosEEleitos() const {
    std::int64_t votos = 0;
    std::int64_t eleitos = 0;
    bool foraDoIntervalo = false;
    for (const Partido* membro : partido.itens()) {
        const std::optional<std::int64_t> doMembro = membro->votosSomados();
        foraDoIntervalo |=
            !doMembro || __builtin_add_overflow(votos, *doMembro, &votos) ||
            __builtin_add_overflow(eleitos, membro->qtdCandidatosEleitos(), &eleitos);
    }
    // The walks of each sum apart then stop the program at the first, with its message.
    if (foraDoIntervalo) return {totaldeVotosColigacao(), totaldeCandidatosEleitos()};
    return {votos, eleitos};
}

std::optional<std::string> Coligacao::somaForaDoIntervalo() const {
    const Partido* membroFora = nullptr;
    if (somaDosVotos(&membroFora)) return std::nullopt;
    if (membroFora != nullptr) return membroFora->somaForaDoIntervalo();
    return nomeDaSoma("a soma dos votos");
}

std::optional<std::int64_t> Coligacao::somaDosVotos(const Partido** membroFora) const {
    std::int64_t total = 0;
    for (const Partido* membro : partido.itens()) {
        const std::optional<std::int64_t> votos = membro->votosSomados();
        if (!votos) {
            if (membroFora != nullptr) *membroFora = membro;
            return std::nullopt;
        }
        if (__builtin_add_overflow(total, *votos, &total)) return std::nullopt;
    }
    return total;
}

// The sum of the coalition's figure that `oQue` names, as a message names it.
std::string Coligacao::nomeDaSoma(std::string_view oQue) const {
    return std::string(oQue) + " da coligação \"" + escapaControles(nomesGuardados()) + "\"";
}

std::string Coligacao::imprimeColigacao() const {
    std::string texto;
    DestinoEmTexto destino(texto);
    imprimeColigacao(destino);
    return texto;
}

void Coligacao::imprimeColigacao(Destino& texto) const {
    const std::int64_t eleitos = totaldeCandidatosEleitos();
    imprimeColigacao(texto, totaldeVotosColigacao(), eleitos);
}

void Coligacao::imprimeColigacao(Destino& texto, std::int64_t votos, std::int64_t eleitos) const {
    const std::string_view nomes = nomesGuardados();
    constexpr std::string_view inicio = "Coligacao: ";
    constexpr std::string_view votosE = " votos, ";
    const std::string_view terminacao = terminacaoEleitos(eleitos);
    texto.acrescentaJuntos(
        inicio.size() + nomes.size() + 2 + 2 * maiorDecimal + votosE.size() + terminacao.size(),
        [&](auto& destino) {
            destino.acrescenta(inicio);
            destino.acrescenta(nomes);
            destino.acrescenta(", ");
            destino.acrescentaDecimal(votos);
            destino.acrescenta(votosE);
            destino.acrescentaDecimal(eleitos);
            destino.acrescenta(terminacao);
        });
}

namespace {

// The length of the member-name list: every name, and " / " after each that is not equivalent
// to the last, which the last always is. Past the longest text a record keeps, the count stops
// there.
template <typename Nome>
std::size_t tamanhoJunto(std::size_t membros, Nome nome, const std::vector<bool>& comoOUltimo) {
    if (comoOUltimo.size() != membros)
        falhaInterna("nomesDosPartidos", "marcas que não são dos membros");
    std::size_t tamanho = 0;
    for (std::size_t k = 0; k < membros && tamanho <= maiorTexto; ++k) {
        const bool semSeparador = k + 1 == membros || comoOUltimo[k];
        tamanho += std::min(nome(k).size(), maiorTexto + 1) + (semSeparador ? 0 : 3);
    }
    return std::min(tamanho, maiorTexto + 1);
}

}  // namespace

std::size_t Coligacao::tamanhoDosNomes(std::span<const std::string_view> nomesDosMembros,
                                       const std::vector<bool>& comoOUltimo) {
    return tamanhoJunto(
        nomesDosMembros.size(), [&](std::size_t k) { return nomesDosMembros[k]; }, comoOUltimo);
}

void Coligacao::guardaNomes() const {
    const auto membros = partido.itens();
    if (membros.size() < 2) {
        guardaNomeUnico();
        return;
    }
    // The last name is never followed by a separator, as it is equivalent to itself; it is
    // normalised once, however many members are compared with it.
    std::vector<bool> comoOUltimo(membros.size(), true);
    EquivalenteA aoUltimo(membros.back()->getNome());
    for (std::size_t k = 0; k + 1 < membros.size(); ++k) {
        comoOUltimo[k] = aoUltimo(membros[k]->getNome());
    }
    guardaNomes(comoOUltimo, Arena::doPrograma());
}

// No separator follows a single name, which is then the whole text: the party's own.
void Coligacao::guardaNomeUnico() const {
    const auto membros = partido.itens();
    const std::string_view unico = membros.empty() ? std::string_view() : membros[0]->getNome();
    nomes = unico.data();
    tamanhoDosGuardados = tamanhoDeRegistro(unico.size(), "nomesDosPartidos");
    guardados = true;
}

void Coligacao::guardaNomes(const std::vector<bool>& comoOUltimo, Arena& arena) const {
    const auto membros = partido.itens();
    if (membros.size() < 2) {
        guardaNomeUnico();
        return;
    }
    const std::uint32_t tamanho = tamanhoDeRegistro(
        tamanhoJunto(
            membros.size(), [&](std::size_t k) { return membros[k]->getNome(); }, comoOUltimo),
        "nomesDosPartidos");
    char* const texto = static_cast<char*>(arena.reserva(tamanho, 1));
    char* fim = texto;
    for (std::size_t k = 0; k < membros.size(); ++k) {
        const std::string_view nome = membros[k]->getNome();
        fim = copiaTexto(fim, nome);
        if (k + 1 < membros.size() && !comoOUltimo[k]) fim = std::copy_n(" / ", 3, fim);
    }
    nomes = texto;
    tamanhoDosGuardados = tamanho;
    guardados = true;
}

void Coligacao::guardaNomesJuntos(std::string_view juntos, Arena& arena) const {
    nomes = arena.copia(juntos).data();
    tamanhoDosGuardados = tamanhoDeRegistro(juntos.size(), "nomesDosPartidos");
    guardados = true;
}

}  // namespace apurix
