#include "model/Partido.hpp"

#include <algorithm>
#include <cstdint>

#include "model/Candidato.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
Partido::Partido(std::string_view nome) : Partido(Arena::doPrograma(), nome) {}

std::string Partido::getPartido() const { return std::string(getNome()); }

void Partido::setCandidato(Candidato& candidato) { setCandidato(candidato, Arena::doPrograma()); }

void Partido::reservaCandidatos(std::size_t mais, Arena& arena) {
    // Compared by subtraction, since adding a huge `mais` first could wrap and pass.
    if (mais > UINT32_MAX - candidatos.qtd()) {
        falhaInterna("reservaCandidatos", "candidatos demais");
    }
    candidatos.reserva(static_cast<std::uint32_t>(candidatos.qtd() + mais), arena);
}

void Partido::Parcela::antepoe(const Candidato& candidato) {
    const std::int64_t v = candidato.getVotos();
    votos += v;
    // Putting v in front shifts every partial sum by v and adds the empty sum, 0. For the run 5,
    // -8: after -8, maior is 0 and menor -8; after 5, they are 5 and -3.
    maior = std::max<Soma>(0, v + maior);
    menor = std::min<Soma>(0, v + menor);
    if (candidato.isEleito()) ++eleitos;
}

void Partido::reservaCandidatosEm(std::span<Candidato*> lugar) { candidatos.reservaEm(lugar); }

void Partido::acrescentaCandidatos(std::span<Candidato*> depois, const Parcela& figuras,
                                   Arena& arena) {
    candidatos.acrescentaTodos(depois, arena);
    // The sum leaves the range at some candidate exactly when one of the run's partial sums
    // does, added to the sum so far; otherwise the new sum, one of them, is within it.
    if (!votosEstouraram) {
        const Parcela::Soma antes = votosAteAgora;
        // With the sum 3 below INT64_MAX, the run 5, -8 sets the mark although its final sum would
        // fit.
        if (antes + figuras.maior > INT64_MAX || antes + figuras.menor < INT64_MIN) {
            votosEstouraram = 1;
        } else {
            votosAteAgora = static_cast<std::int64_t>(antes + figuras.votos);
        }
    }
    if (figuras.eleitos > std::int64_t{(1U << 31) - 1} - eleitosAteAgora) {
        falhaInterna("acrescentaCandidatos", "eleitos demais");
    }
    eleitosAteAgora = static_cast<std::uint32_t>(eleitosAteAgora + figuras.eleitos) & 0x7fffffff;
}

void Partido::setColigacao(Coligacao& novaColigacao) { coligacao = &novaColigacao; }

namespace {

// Apart, so that the read of the sum, which the summary makes for every party, sets up no frame
// for the message's text: adversaria 5.2 million instructions fewer.
[[noreturn, gnu::noinline]] void paraPelaSoma(const Partido& partido) {
    paraPorEstouro(*partido.somaForaDoIntervalo());
}

}  // namespace

std::int64_t Partido::qtdVotosNominais() const {
    if (votosEstouraram) paraPelaSoma(*this);
    return votosAteAgora;
}

std::optional<std::string> Partido::somaForaDoIntervalo() const {
    if (!votosEstouraram) return std::nullopt;
    return "a soma dos votos do partido \"" + escapaControles(getNome()) + "\"";
}

std::string Partido::votacaoNominal() const {
    std::string texto;
    DestinoEmTexto destino(texto);
    votacaoNominal(destino);
    return texto;
}

void Partido::votacaoNominal(Destino& texto) const {
    const std::int64_t eleitos = qtdCandidatosEleitos();
    const std::int64_t votos = qtdVotosNominais();
    constexpr std::string_view votosE = " votos, ";
    const std::string_view terminacao = terminacaoEleitos(eleitos);
    texto.acrescentaJuntos(2 * maiorDecimal + votosE.size() + terminacao.size(),
                           [&](auto& destino) {
                               destino.acrescentaDecimal(votos);
                               destino.acrescenta(votosE);
                               destino.acrescentaDecimal(eleitos);
                               destino.acrescenta(terminacao);
                           });
}

std::string Partido::imprimePartido() const {
    std::string texto;
    DestinoEmTexto destino(texto);
    for (const Candidato* candidato : candidatos.itens()) {
        destino.acrescenta("\n");
        candidato->imprimeCandidato(destino);
    }
    return texto;
}

}  // namespace apurix
