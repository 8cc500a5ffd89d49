#include "loader/Carga.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "loader/Mensagens.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

namespace {

// Where the byte is at or after `desde`, or the end of the text when it is not there.
std::size_t busca(std::string_view texto, char byte, std::size_t desde) {
    const void* achado = std::memchr(texto.data() + desde, byte, texto.size() - desde);
    return achado == nullptr
               ? texto.size()
               : static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
}

bool comecaComMarcaDoUtf16(std::string_view texto) {
    return texto.starts_with("\xFF\xFE") || texto.starts_with("\xFE\xFF");
}

}  // namespace

Carga::Carga(std::string_view arquivo, bool regular, Arena& arena,
             std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
             std::vector<Coligacao*>& listaColigacoes, std::vector<std::string>& avisos)
    : arquivo(arquivo),
      regular(regular),
      arena(arena),
      listaCandidatos(listaCandidatos),
      primeiroDoArquivo(listaCandidatos.size()),
      ligacao(arena, listaPartidos, listaColigacoes),
      avisos(avisos) {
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
    std::size_t inicio = crNoFim && texto.starts_with('\n') ? 1 : 0;
    crNoFim = false;
    // A file has carriage returns at no line end, at every one or at every one alone: each kind
    // of line end is looked for again only once the one found is behind, never line by line.
    std::size_t proximoLf = busca(texto, '\n', inicio);
    std::size_t proximoCr = busca(texto, '\r', inicio);
    while (inicio < texto.size()) {
        if (proximoLf < inicio) proximoLf = busca(texto, '\n', inicio);
        if (proximoCr < inicio) proximoCr = busca(texto, '\r', inicio);
        const std::size_t fim = std::min(proximoLf, proximoCr);
        if (fim == texto.size() && !ultimo) {
            falhaInterna("Carga::bloco", "bloco que não termina com uma linha inteira");
        }
        ++numeroDaLinha;
        const std::string_view linhaDoArquivo = texto.substr(inicio, fim - inicio);
        if (invalido && *invalido < fim) {
            recusaCodificacao(texto, inicio, linhaDoArquivo, *invalido - inicio);
        }
        std::size_t proximo = fim + 1;
        if (fim < texto.size() && texto[fim] == '\r') {
            if (fim + 1 == texto.size()) {
                crNoFim = true;
            } else if (texto[fim + 1] == '\n') {
                proximo = fim + 2;
            }
        }
        // Empty lines carry nothing, and the header is only looked at for a warning.
        if (!linhaDoArquivo.empty()) {
            if (numeroDaLinha > 1) {
                linha(linhaDoArquivo);
            } else {
                cabecalho(linhaDoArquivo);
            }
        }
        inicio = proximo;
    }
    if (!ultimo && !naoAsciiAntes) naoAsciiAntes = !ehAscii(texto);
    if (ultimo) {
        ligacao.fecha(std::span<Candidato* const>(listaCandidatos).subspan(primeiroDoArquivo));
        avisaDoQueViu();
    }
}

void Carga::linha(std::string_view texto) {
    const ResultadoDaLinha lida = leLinhaDeCandidato(texto, campos, motivo);
    if (lida == ResultadoDaLinha::semDados) return;
    if (lida == ResultadoDaLinha::recusada) recusa(motivo);
    // The total is summed in file order, as the report sums it: the line where it leaves the
    // range is named here, before any report.
    if (!totalIncerto && __builtin_add_overflow(totalDeVotos, campos.votos, &totalDeVotos)) {
        recusa(mensagens::totalForaDoIntervalo());
    }
    Candidato& candidato =
        arena.cria<Candidato>(campos.eleito, campos.numero, campos.nome, campos.votos);
    listaCandidatos.push_back(&candidato);
    if (!ligacao.liga(candidato, campos.nomeDoPartido, campos.textoDaColigacao)) {
        recusa(mensagens::coligacaoLongaDemais());
    }
    if (campos.eleito) {
        ++eleitos;
    } else if (primeiroNaoEleito < 0) {
        primeiroNaoEleito = candidatosLidos;
        linhaDoPrimeiroNaoEleito = numeroDaLinha;
    }
    ++candidatosLidos;
}

void Carga::cabecalho(std::string_view texto) {
    // A file saved without its header loses its first candidate here; the user is told.
    cabecalhoComoCandidato =
        leLinhaDeCandidato(texto, campos, motivo) == ResultadoDaLinha::candidato;
}

void Carga::recusaCodificacao(std::string_view texto, std::size_t inicio,
                              std::string_view linhaDoArquivo, std::size_t invalido) const {
    if (numeroDaLinha == 1 && invalido == 0 && comecaComMarcaDoUtf16(linhaDoArquivo)) {
        recusa(mensagens::utf16(arquivo, regular));
    }
    // After lines of good UTF-8 beyond ASCII, converting the whole file would spoil them.
    if (naoAsciiAntes || !ehAscii(texto.substr(0, inicio))) {
        recusa(mensagens::codificacoesMisturadas(linhaDoArquivo, invalido, numeroDaLinha));
    }
    recusa(mensagens::naoEUtf8(arquivo, regular, linhaDoArquivo, invalido));
}

void Carga::recusa(std::string_view motivoDaRecusa) const {
    paraPorEntradaInvalida(arquivo, numeroDaLinha, motivoDaRecusa);
}

void Carga::guardaAviso(std::int64_t numero, std::string_view texto) {
    avisos.push_back(naLinha(arquivo, numero, texto));
}

// Kept once the whole file is accepted, so that a refused file gets its refusal alone.
void Carga::avisaDoQueViu() {
    if (cabecalhoComoCandidato) guardaAviso(1, mensagens::cabecalhoPareceCandidato());
    // The comparison reports take the first `vagas` candidates as the elected: they are right
    // exactly when no candidate among those is unmarked.
    if (primeiroNaoEleito >= 0 && primeiroNaoEleito < eleitos) {
        guardaAviso(linhaDoPrimeiroNaoEleito, mensagens::eleitosForaDoInicio(eleitos));
    }
}

}  // namespace apurix
