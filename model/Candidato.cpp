#include "model/Candidato.hpp"

#include <unordered_map>

#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// The values that do not fit the fields of their records, by the record's address: numbers of
// more than 30 bits, positions no ranking gives, a party far from its candidate in memory. A record
// that reuses an address overwrites what it marks, so what an earlier one left is never read.
struct AParte {
    std::int64_t numero = 0;
    std::int64_t posicao = 0;
    Partido* partido = nullptr;
};

AParte& aParte(const Candidato& candidato) {
    static std::unordered_map<const Candidato*, AParte> valores;
    return valores[&candidato];
}

static_assert(alignof(Candidato) == 8 && alignof(Partido) == 8);

}  // namespace

Candidato::Candidato(bool eleito, std::int64_t numero, std::string_view nome, std::int64_t votos)
    : Candidato(Arena::doPrograma(), eleito, numero, nome, votos) {}

void Candidato::guardaNumeroAParte(std::int64_t numero) const { aParte(*this).numero = numero; }

// Only the pointer changes: the copy is as long as the old text, so tamanhoDoNome still holds.
void Candidato::copiaNome(Arena& arena) { nome = arena.copia(getNome()).data(); }

std::int64_t Candidato::getPosicao() const {
    if (posicao == 0) falhaInterna("getPosicao", "o candidato ainda não tem posição no ranking");
    if (posicao == posicaoAParte) return aParte(*this).posicao;
    return posicao;
}

void Candidato::setPosicaoAParte(std::int64_t novaPosicao) {
    aParte(*this).posicao = novaPosicao;
    posicao = posicaoAParte;
}

std::string Candidato::getCandidato() const { return std::string(getNome()); }

void Candidato::setPartidoAParte(Partido& novoPartido) {
    aParte(*this).partido = &novoPartido;
    partido = partidoAParte;
}

Partido* Candidato::partidoAParteDe() const { return aParte(*this).partido; }

std::string Candidato::imprimeCandidato() const {
    std::string texto;
    DestinoEmTexto linha(texto);
    imprimeCandidato(linha);
    return texto;
}

void Candidato::imprimeCandidato(Destino& linha) const {
    const Partido* doCandidato = partidoLigado();
    if (doCandidato == nullptr) falhaInterna("imprimeCandidato", "o candidato não tem partido");
    const Coligacao* coligacao = doCandidato->getColigacao();
    if (coligacao == nullptr) {
        falhaInterna("imprimeCandidato", "o partido do candidato não tem coligação");
    }
    // A coalition of a single party is not named on the candidate's line.
    const std::string_view membros =
        coligacao->qtdPartidos() < 2 ? std::string_view() : coligacao->nomesGuardados();
    const std::string_view nome = getNome();
    const std::string_view doPartido = doCandidato->getNome();
    constexpr std::string_view votosEColigacao = " votos) - Coligação ";
    linha.acrescentaJuntos(
        nome.size() + doPartido.size() + membros.size() + votosEColigacao.size() + 4 + maiorDecimal,
        [&](auto& destino) {
            destino.acrescenta(nome);
            destino.acrescenta(" (");
            destino.acrescenta(doPartido);
            destino.acrescenta(", ");
            destino.acrescentaDecimal(votos);
            destino.acrescenta(votosEColigacao);
            destino.acrescenta(membros);
        });
}
}  // namespace apurix
