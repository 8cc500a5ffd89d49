#include "model/Candidato.hpp"

#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

Candidato::Candidato(bool eleito, std::int64_t numero, std::string_view nome, std::int64_t votos)
    : Candidato(Arena::doPrograma(), eleito, numero, nome, votos) {}

Candidato::Candidato(Arena& arena, bool eleito, std::int64_t numero, std::string_view nome,
                     std::int64_t votos)
    : nome(nullptr),
      tamanhoDoNome(tamanhoDeRegistro(nome.size(), "Candidato")),
      eleito(eleito),
      numero(numero),
      votos(votos) {
    this->nome = arena.guarda(nome).data();
}

void Candidato::copiaNome(Arena& arena) { nome = arena.copia(getNome()).data(); }

std::int64_t Candidato::getPosicao() const {
    if (!temPosicao) falhaInterna("getPosicao", "o candidato ainda não tem posição no ranking");
    return posicao;
}

std::string Candidato::getCandidato() const { return std::string(getNome()); }

void Candidato::setPartido(Partido& novoPartido) { partido = &novoPartido; }

std::string Candidato::imprimeCandidato() const {
    std::string texto;
    DestinoEmTexto linha(texto);
    imprimeCandidato(linha);
    return texto;
}

void Candidato::imprimeCandidato(Destino& linha) const {
    if (partido == nullptr) falhaInterna("imprimeCandidato", "o candidato não tem partido");
    const Coligacao* coligacao = partido->getColigacao();
    if (coligacao == nullptr) {
        falhaInterna("imprimeCandidato", "o partido do candidato não tem coligação");
    }
    // A coalition of a single party is not named on the candidate's line.
    const std::string_view membros =
        coligacao->qtdPartidos() < 2 ? std::string_view() : coligacao->nomesGuardados();
    linha.acrescenta(getNome());
    linha.acrescenta(" (");
    linha.acrescenta(partido->getNome());
    linha.acrescenta(", ");
    linha.acrescentaDecimal(votos);
    linha.acrescenta(" votos) - Coligação ");
    linha.acrescenta(membros);
}

}  // namespace apurix
