#include "model/Coligacao.hpp"

#include "model/Partido.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

void Coligacao::setPartido(Partido& membro) { partido.push_back(&membro); }

std::int64_t Coligacao::totaldeCandidatosEleitos() const {
    std::int64_t eleitos = 0;
    for (const Partido* membro : partido) {
        eleitos = somaVerificada(eleitos, membro->qtdCandidatosEleitos(), [this] {
            return "a contagem de eleitos da coligação \"" + nomesDosPartidos() + "\"";
        });
    }
    return eleitos;
}

std::int64_t Coligacao::totaldeVotosColigacao() const {
    std::int64_t total = 0;
    for (const Partido* membro : partido) {
        total = somaVerificada(total, membro->qtdVotosNominais(), [this] {
            return "a soma dos votos da coligação \"" + nomesDosPartidos() + "\"";
        });
    }
    return total;
}

std::string Coligacao::imprimeColigacao() const {
    const std::int64_t eleitos = totaldeCandidatosEleitos();
    std::string texto = "Coligacao: ";
    texto += nomesDosPartidos();
    texto += ", ";
    texto += decimal(totaldeVotosColigacao());
    texto += " votos, ";
    texto += decimal(eleitos);
    texto += terminacaoEleitos(eleitos);
    return texto;
}

std::string Coligacao::nomesDosPartidos() const {
    if (partido.empty()) return {};
    const std::string_view ultimo = partido.back()->getNome();
    std::string nomes;
    for (const Partido* membro : partido) {
        nomes += membro->getNome();
        if (!equivalentes(membro->getNome(), ultimo)) nomes += " / ";
    }
    return nomes;
}

}  // namespace apurix
