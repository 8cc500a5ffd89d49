#include "model/Coligacao.hpp"

#include <algorithm>

#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

void Coligacao::setPartido(Partido& membro) {
    partido.acrescenta(&membro);
    // The names kept before, if any, stay in the arena unused: a coalition the loader builds is
    // complete before anything asks for them.
    tamanhoDosNomes = naoGuardados;
}

std::int64_t Coligacao::totaldeCandidatosEleitos() const {
    return somaDosPartidos(&Partido::qtdCandidatosEleitos, "a contagem de eleitos");
}

std::int64_t Coligacao::totaldeVotosColigacao() const {
    return somaDosPartidos(&Partido::qtdVotosNominais, "a soma dos votos");
}

std::int64_t Coligacao::somaDosPartidos(std::int64_t (Partido::*parcela)() const,
                                        std::string_view oQue) const {
    std::int64_t total = 0;
    for (const Partido* membro : partido.itens()) {
        total = somaVerificada(total, (membro->*parcela)(), [&] {
            return std::string(oQue) + " da coligação \"" + escapaControles(nomesGuardados()) +
                   "\"";
        });
    }
    return total;
}

std::string Coligacao::imprimeColigacao() const {
    std::string texto;
    DestinoEmTexto destino(texto);
    imprimeColigacao(destino);
    return texto;
}

void Coligacao::imprimeColigacao(Destino& texto) const {
    const std::int64_t eleitos = totaldeCandidatosEleitos();
    const std::int64_t votos = totaldeVotosColigacao();
    texto.acrescenta("Coligacao: ");
    texto.acrescenta(nomesGuardados());
    texto.acrescenta(", ");
    texto.acrescentaDecimal(votos);
    texto.acrescenta(" votos, ");
    texto.acrescentaDecimal(eleitos);
    texto.acrescenta(terminacaoEleitos(eleitos));
}

void Coligacao::guardaNomes() const {
    const auto membros = partido.itens();
    if (membros.size() < 2) {
        // No separator follows a single name, which is then the whole text: the party's own.
        const std::string_view unico = membros.empty() ? std::string_view() : membros[0]->getNome();
        nomes = unico.data();
        tamanhoDosNomes = static_cast<std::uint32_t>(unico.size());
        return;
    }
    const std::string_view ultimo = membros.back()->getNome();
    // The last name is never followed by a separator, as it is equivalent to itself.
    std::size_t tamanho = 3 * (membros.size() - 1);
    for (const Partido* membro : membros) tamanho += membro->getNome().size();
    if (tamanho >= naoGuardados) falhaInterna("nomesDosPartidos", "nomes de 4 GiB ou mais");
    char* const texto = static_cast<char*>(Arena::daVez().reserva(tamanho, 1));
    char* fim = texto;
    for (const Partido* membro : membros) {
        const std::string_view nome = membro->getNome();
        fim = std::copy(nome.begin(), nome.end(), fim);
        if (!equivalentes(nome, ultimo)) fim = std::copy_n(" / ", 3, fim);
    }
    nomes = texto;
    tamanhoDosNomes = static_cast<std::uint32_t>(fim - texto);
}

}  // namespace apurix
