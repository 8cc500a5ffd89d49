#include "loader/Carga.hpp"

#include <optional>

#include "loader/Dicas.hpp"
#include "loader/Mensagens.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

namespace {

bool comecaComMarcaDoUtf16(std::string_view texto) {
    return texto.starts_with("\xFF\xFE") || texto.starts_with("\xFE\xFF");
}

// Text in UTF-16 saved without its mark has, in a line of Latin letters, a NUL byte in every other
// position: after each letter in little-endian order, before it in big-endian.
Carga::Utf16 ordemSemMarca(std::string_view linha) {
    bool paresNulos = true;
    bool imparesNulos = true;
    for (std::size_t i = 0; i < linha.size() && (paresNulos || imparesNulos); ++i) {
        if (linha[i] == '\0') continue;
        (i % 2 == 0 ? paresNulos : imparesNulos) = false;
    }
    if (linha.size() < 2 || paresNulos == imparesNulos) return Carga::Utf16::nao;
    return imparesNulos ? Carga::Utf16::le : Carga::Utf16::be;
}

}  // namespace

Carga::Carga(std::string_view arquivo, bool regular, Arena& arena,
             std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
             std::vector<Coligacao*>& listaColigacoes, std::vector<std::string>& avisos,
             const LeitorDeBlocos* leitor)
    : arquivo(arquivo),
      regular(regular),
      arena(arena),
      listaCandidatos(listaCandidatos),
      listaPartidos(listaPartidos),
      primeiroDoArquivo(listaCandidatos.size()),
      partidosVistos(listaPartidos.size()),
      ligacao(arena, listaPartidos, listaColigacoes),
      avisos(avisos),
      leitor(leitor),
      avisosDoArquivo(arena) {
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
    linhas.comeca(texto, ultimo);
    while (const std::optional<Linha> lida = linhas.proxima()) {
        ++numeroDaLinha;
        const std::string_view linhaDoArquivo = texto.substr(lida->inicio, lida->fim - lida->inicio);
        if (invalido && *invalido < lida->fim) {
            recusaCodificacao(texto, lida->inicio, linhaDoArquivo, *invalido - lida->inicio);
        }
        // Empty lines carry nothing, and the header is only looked at for a warning.
        if (!linhaDoArquivo.empty()) {
            if (numeroDaLinha > 1) {
                linha(linhaDoArquivo);
            } else {
                cabecalho(linhaDoArquivo);
            }
        }
    }
    if (!ultimo && !naoAsciiAntes) naoAsciiAntes = !ehAscii(texto);
    if (ultimo) {
        ligacao.fecha(std::span<Candidato* const>(listaCandidatos).subspan(primeiroDoArquivo));
        // Kept once the whole file is accepted, so that a refused file gets its refusal alone.
        avisosDoArquivo.entrega(arquivo, avisos);
    }
}

void Carga::linha(std::string_view texto) {
    const ResultadoDaLinha lida = leLinhaDeCandidato(texto, campos, motivo);
    if (lida == ResultadoDaLinha::semDados) return;
    if (lida == ResultadoDaLinha::recusada) recusaLinha(texto);
    // The total is summed in file order, as the report sums it: the line where it leaves the
    // range is named here, before any report.
    if (!totalIncerto && __builtin_add_overflow(totalDeVotos, campos.votos, &totalDeVotos)) {
        recusa(mensagens::totalForaDoIntervalo());
    }
    Candidato& candidato =
        arena.cria<Candidato>(campos.eleito, campos.numero, campos.nome, campos.votos);
    listaCandidatos.push_back(&candidato);
    avisosDoArquivo.candidato(numeroDaLinha, campos);
    if (!ligacao.liga(candidato, campos.nomeDoPartido, campos.textoDaColigacao)) {
        recusa(mensagens::coligacaoLongaDemais());
    }
    for (; partidosVistos < listaPartidos.size(); ++partidosVistos) {
        avisosDoArquivo.partidoFeito(numeroDaLinha, *listaPartidos[partidosVistos]);
    }
}

void Carga::cabecalho(std::string_view texto) {
    // A file saved without its header loses its first candidate here; the user is told.
    avisosDoArquivo.cabecalho(leLinhaDeCandidato(texto, campos, motivo) ==
                              ResultadoDaLinha::candidato);
    // What the hints after a refusal need to know of the header.
    cabecalhoDeCincoCampos = temCincoCampos(texto);
    utf16 = ordemSemMarca(texto);
}

void Carga::recusaLinha(std::string_view texto) {
    // A file in UTF-16 gets past its header only when that is all ASCII; the next line, a NUL
    // byte in every other place, is refused for its fields, but the cause is in the whole file.
    if (utf16 != Utf16::nao && texto.find('\0') != std::string_view::npos) recusaUtf16(utf16);
    motivo += dicaDaRecusa(texto, numeroDaLinha, cabecalhoDeCincoCampos);
    recusa(motivo);
}

void Carga::recusaUtf16(Utf16 ordem) const {
    if (leitor != nullptr) leitor->confereQueNaoMudou();
    paraPorEntradaInvalida(arquivo, 1,
                           mensagens::utf16SemMarca(arquivo, regular, ordem == Utf16::be));
}

void Carga::recusaCodificacao(std::string_view texto, std::size_t inicio,
                              std::string_view linhaDoArquivo, std::size_t invalido) const {
    if (numeroDaLinha == 1 && invalido == 0 && comecaComMarcaDoUtf16(linhaDoArquivo)) {
        recusa(mensagens::utf16(arquivo, regular));
    }
    // A header that is not UTF-8 was never looked at for UTF-16.
    const Utf16 ordem = numeroDaLinha == 1 ? ordemSemMarca(linhaDoArquivo) : utf16;
    if (ordem != Utf16::nao && linhaDoArquivo.find('\0') != std::string_view::npos) {
        recusaUtf16(ordem);
    }
    // After lines of good UTF-8 beyond ASCII, converting the whole file would spoil them.
    if (naoAsciiAntes || !ehAscii(texto.substr(0, inicio))) {
        recusa(mensagens::codificacoesMisturadas(linhaDoArquivo, invalido, numeroDaLinha));
    }
    recusa(mensagens::naoEUtf8(arquivo, regular, linhaDoArquivo, invalido));
}

void Carga::recusa(std::string_view motivoDaRecusa) const {
    // Bytes another program was still writing look like a fault of the file ("o arquivo
    // mistura codificações"): a file that changed is refused for that instead.
    if (leitor != nullptr) leitor->confereQueNaoMudou();
    paraPorEntradaInvalida(arquivo, numeroDaLinha, motivoDaRecusa);
}

}  // namespace apurix
