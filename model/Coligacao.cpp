#include "model/Coligacao.hpp"

#include "model/Partido.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

void Coligacao::setPartido(Partido& membro) {
    // Most coalitions have a few parties: one small allocation serves them.
    if (partido.capacity() == 0) partido.reserve(3);
    partido.push_back(&membro);
    eleitos = {};
    votos = {};
}

std::int64_t Coligacao::totaldeCandidatosEleitos() const {
    return somaDosPartidos(eleitos, &Partido::qtdCandidatosEleitos, "a contagem de eleitos");
}

std::int64_t Coligacao::totaldeVotosColigacao() const {
    return somaDosPartidos(votos, &Partido::qtdVotosNominais, "a soma dos votos");
}

std::int64_t Coligacao::somaDosPartidos(Figura& figura, std::int64_t (Partido::*parcela)() const,
                                        std::string_view oQue) const {
    if (figura.versao == versaoDosPartidos()) return figura.valor;
    std::int64_t total = 0;
    for (const Partido* membro : partido) {
        total = somaVerificada(total, (membro->*parcela)(), [&] {
            return std::string(oQue) + " da coligação \"" + nomesDosPartidos() + "\"";
        });
    }
    figura = {versaoDosPartidos(), total};
    return total;
}

std::string Coligacao::imprimeColigacao() const {
    const std::int64_t eleitos = totaldeCandidatosEleitos();
    const std::string nomes = nomesDosPartidos();
    const std::string votos = decimal(totaldeVotosColigacao());
    const std::string contagem = decimal(eleitos);
    const std::string_view terminacao = terminacaoEleitos(eleitos);
    std::string texto;
    texto.reserve(nomes.size() + votos.size() + contagem.size() + terminacao.size() + 21);
    texto += "Coligacao: ";
    texto += nomes;
    texto += ", ";
    texto += votos;
    texto += " votos, ";
    texto += contagem;
    texto += terminacao;
    return texto;
}

std::string Coligacao::nomesDosPartidos() const {
    if (partido.empty()) return {};
    const std::string_view ultimo = partido.back()->getNome();
    std::size_t tamanho = 0;
    for (const Partido* membro : partido) tamanho += membro->getNome().size() + 3;
    std::string nomes;
    nomes.reserve(tamanho);
    for (const Partido* membro : partido) {
        nomes += membro->getNome();
        if (!equivalentes(membro->getNome(), ultimo)) nomes += " / ";
    }
    return nomes;
}

}  // namespace apurix
