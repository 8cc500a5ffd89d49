#include "model/Partido.hpp"

#include "model/Candidato.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
Partido::Partido(std::string_view nome)
    : nome(nullptr), tamanhoDoNome(tamanhoDeRegistro(nome.size(), "Partido")) {
    this->nome = Arena::daVez().copia(nome).data();
}

std::string Partido::getPartido() const { return std::string(getNome()); }

void Partido::setCandidato(Candidato& candidato) {
    candidatos.acrescenta(&candidato);
    if (__builtin_add_overflow(votosAteAgora, candidato.getVotos(), &votosAteAgora)) {
        votosEstouraram = 1;
    }
    if (candidato.isEleito()) {
        if (eleitosAteAgora == (1U << 31) - 1) falhaInterna("setCandidato", "eleitos demais");
        ++eleitosAteAgora;
    }
}

void Partido::reservaCandidatos(std::uint32_t mais) {
    if (mais > UINT32_MAX - candidatos.qtd())
        falhaInterna("reservaCandidatos", "candidatos demais");
    candidatos.reserva(candidatos.qtd() + mais);
}

void Partido::setColigacao(Coligacao& novaColigacao) { coligacao = &novaColigacao; }

std::int64_t Partido::qtdVotosNominais() const {
    if (votosEstouraram)
        paraPorEstouro("a soma dos votos do partido \"" + std::string(getNome()) + "\"");
    return votosAteAgora;
}

std::int64_t Partido::qtdCandidatosEleitos() const { return eleitosAteAgora; }

std::string Partido::votacaoNominal() const {
    std::string texto;
    votacaoNominal(texto);
    return texto;
}

void Partido::votacaoNominal(std::string& texto) const {
    const std::int64_t eleitos = qtdCandidatosEleitos();
    acrescentaDecimal(texto, qtdVotosNominais());
    texto += " votos, ";
    acrescentaDecimal(texto, eleitos);
    texto += terminacaoEleitos(eleitos);
}

std::string Partido::imprimePartido() const {
    std::string texto;
    for (const Candidato* candidato : candidatos.itens()) {
        texto += '\n';
        texto += candidato->imprimeCandidato();
    }
    return texto;
}

std::string_view terminacaoEleitos(std::int64_t eleitos) {
    return eleitos < 2 ? " candidato eleito" : " candidatos eleitos";
}

}  // namespace apurix
