#include "loader/Carga.hpp"

#include <cstring>
#include <optional>

#include "loader/Mensagens.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

Carga::Carga(std::string_view arquivo, Arena& arena, std::vector<Candidato*>& listaCandidatos,
             std::vector<Partido*>& listaPartidos, std::vector<Coligacao*>& listaColigacoes)
    : arquivo(arquivo),
      arena(arena),
      listaCandidatos(listaCandidatos),
      ligacao(arena, listaPartidos, listaColigacoes) {
    // The candidates already listed count towards the total; if they leave the range, the
    // report says so itself.
    for (const Candidato* candidato : listaCandidatos) {
        totalIncerto = totalIncerto ||
                       __builtin_add_overflow(totalDeVotos, candidato->getVotos(), &totalDeVotos);
    }
}

void Carga::bloco(std::string_view texto, bool ultimo) {
    // The encoding of the whole block is checked in one pass: lines before the first bad byte
    // are sound, and the line that holds it is refused, after any earlier line's own fault.
    const std::optional<std::size_t> invalido = primeiroByteInvalido(texto);
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const void* achado = std::memchr(texto.data() + inicio, '\n', texto.size() - inicio);
        const std::size_t fim =
            achado == nullptr
                ? texto.size()
                : static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
        if (achado == nullptr && !ultimo) {
            falhaInterna("Carga::bloco", "bloco que não termina com uma linha inteira");
        }
        ++numeroDaLinha;
        std::string_view linhaDoArquivo = texto.substr(inicio, fim - inicio);
        if (invalido && *invalido < fim) {
            recusa(mensagens::naoEUtf8(arquivo, linhaDoArquivo, *invalido - inicio));
        }
        // A carriage return before the line feed is the line end of files saved with CRLF.
        if (achado != nullptr && !linhaDoArquivo.empty() && linhaDoArquivo.back() == '\r') {
            linhaDoArquivo.remove_suffix(1);
        }
        // The header is never read, and empty lines carry nothing.
        if (numeroDaLinha > 1 && !linhaDoArquivo.empty()) linha(linhaDoArquivo);
        inicio = fim + 1;
    }
}

void Carga::linha(std::string_view texto) {
    if (!leLinhaDeCandidato(texto, campos, motivo)) recusa(motivo);
    // The total is summed in file order, as the report sums it: the line where it leaves the
    // range is named here, before any report.
    if (!totalIncerto && __builtin_add_overflow(totalDeVotos, campos.votos, &totalDeVotos)) {
        recusa(mensagens::totalForaDoIntervalo());
    }
    Candidato& candidato =
        arena.cria<Candidato>(campos.eleito, campos.numero, campos.nome, campos.votos);
    listaCandidatos.push_back(&candidato);
    ligacao.liga(candidato, campos.nomeDoPartido, campos.textoDaColigacao);
}

void Carga::recusa(std::string_view motivoDaRecusa) const {
    paraPorEntradaInvalida(arquivo, numeroDaLinha, motivoDaRecusa);
}

}  // namespace apurix
