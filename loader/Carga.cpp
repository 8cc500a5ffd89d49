#include "loader/Carga.hpp"

#include <optional>
#include <utility>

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
      listaColigacoes(listaColigacoes),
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

std::optional<Recusa> Carga::bloco(std::string_view texto, bool ultimo) {
    // The encoding of the whole block is checked in one pass: lines before the first bad byte
    // are sound, and the line that holds it is refused, after any earlier line's own fault.
    const std::optional<std::size_t> invalido = primeiroByteInvalido(texto);
    // Cut by a local copy, which the calls made for each line cannot reach, so that its places
    // stay in registers: as a member it was read back from memory after every line.
    CorteDeLinhas cortadas = linhas;
    cortadas.comeca(texto, ultimo);
    while (const std::optional<Linha> lida = cortadas.proxima()) {
        ++numeroDaLinha;
        const std::string_view linhaDoArquivo =
            texto.substr(lida->inicio, lida->fim - lida->inicio);
        if (invalido && *invalido < lida->fim) {
            return recusaCodificacao(texto, lida->inicio, linhaDoArquivo, *invalido - lida->inicio);
        }
        // Empty lines carry nothing, and the header is only looked at for a warning.
        if (linhaDoArquivo.empty()) continue;
        if (numeroDaLinha == 1) {
            cabecalho(linhaDoArquivo);
        } else if (!linha(linhaDoArquivo)) {
            return std::move(recusada);
        }
    }
    linhas = cortadas;
    if (!ultimo) {
        if (!naoAsciiAntes) naoAsciiAntes = !ehAscii(texto);
        return std::nullopt;
    }
    ligacao.fecha(std::span<Candidato* const>(listaCandidatos).subspan(primeiroDoArquivo));
    if (std::optional<std::string> soma = somaForaDoIntervalo()) {
        return Recusa{std::string(arquivo), 0, foraDoIntervalo(*soma)};
    }
    // Kept once the whole file is accepted, so that a refused file gets its refusal alone.
    avisosDoArquivo.entrega(arquivo, avisos);
    return std::nullopt;
}

// A refusal comes back through a member, and the line's answer is a flag: every line of the file
// comes by here, and an optional refusal returned cost some ten instructions a line, 0.7 % of
// nacao's.
bool Carga::linha(std::string_view texto) {
    const ResultadoDaLinha lida = leLinhaDeCandidato(texto, campos, motivo);
    if (lida == ResultadoDaLinha::semDados) return true;
    if (lida == ResultadoDaLinha::recusada) return recusaALinha(texto);
    // The total is summed in file order, as the report sums it: the line where it leaves the
    // range is named here, before any report.
    if (!totalIncerto && __builtin_add_overflow(totalDeVotos, campos.votos, &totalDeVotos)) {
        return recusaALinha(mensagens::totalForaDoIntervalo);
    }
    Candidato& candidato =
        arena.cria<Candidato>(arena, campos.eleito, campos.numero, campos.nome, campos.votos);
    listaCandidatos.push_back(&candidato);
    // The report shows every elected candidate: a name viewed in a file mapped is copied apart.
    if (campos.eleito && arena.noLugar(candidato.getNome())) candidato.copiaNome(arena);
    avisosDoArquivo.candidato(numeroDaLinha, campos);
    if (!ligacao.liga(candidato, campos.nomeDoPartido, campos.textoDaColigacao)) {
        return recusaALinha(mensagens::coligacaoLongaDemais);
    }
    for (; partidosVistos < listaPartidos.size(); ++partidosVistos) {
        avisosDoArquivo.partidoFeito(numeroDaLinha, *listaPartidos[partidosVistos]);
    }
    return true;
}

bool Carga::recusaALinha(std::string_view texto) {
    recusada = recusaLinha(texto);
    return false;
}

bool Carga::recusaALinha(std::string (*motivoDaRecusa)()) {
    recusada = recusa(motivoDaRecusa());
    return false;
}

void Carga::cabecalho(std::string_view texto) {
    // A file saved without its header loses its first candidate here; the user is told.
    avisosDoArquivo.cabecalho(leLinhaDeCandidato(texto, campos, motivo) ==
                              ResultadoDaLinha::candidato);
    // What the hints after a refusal need to know of the header.
    cabecalhoDeCincoCampos = temCincoCampos(texto);
    utf16 = ordemSemMarca(texto);
}

// The sums of the file's coalitions and parties, in the order the summaries work them out: each
// party keeps its total, so what the driver would stop at is known here, before any report.
std::optional<std::string> Carga::somaForaDoIntervalo() const {
    for (const Coligacao* coligacao : listaColigacoes) {
        if (!coligacao->votosSomados()) return coligacao->somaForaDoIntervalo();
    }
    for (const Partido* partido : listaPartidos) {
        if (!partido->votosSomados()) return partido->somaForaDoIntervalo();
    }
    return std::nullopt;
}

Recusa Carga::recusaLinha(std::string_view texto) {
    // A file in UTF-16 gets past its header only when that is all ASCII; the next line, a NUL
    // byte in every other place, is refused for its fields, but the cause is in the whole file.
    if (utf16 != Utf16::nao && texto.find('\0') != std::string_view::npos) {
        return recusaUtf16(utf16);
    }
    motivo += dicaDaRecusa(texto, numeroDaLinha, cabecalhoDeCincoCampos);
    return recusa(motivo);
}

Recusa Carga::recusaUtf16(Utf16 ordem) const {
    return recusa(mensagens::utf16SemMarca(arquivo, regular, ordem == Utf16::be), 1);
}

Recusa Carga::recusaCodificacao(std::string_view texto, std::size_t inicio,
                                std::string_view linhaDoArquivo, std::size_t invalido) const {
    if (numeroDaLinha == 1 && invalido == 0 && comecaComMarcaDoUtf16(linhaDoArquivo)) {
        return recusa(mensagens::utf16(arquivo, regular));
    }
    // A header that is not UTF-8 was never looked at for UTF-16.
    const Utf16 ordem = numeroDaLinha == 1 ? ordemSemMarca(linhaDoArquivo) : utf16;
    if (ordem != Utf16::nao && linhaDoArquivo.find('\0') != std::string_view::npos) {
        return recusaUtf16(ordem);
    }
    // After lines of good UTF-8 beyond ASCII, converting the whole file would spoil them.
    if (naoAsciiAntes || !ehAscii(texto.substr(0, inicio))) {
        return recusa(mensagens::codificacoesMisturadas(linhaDoArquivo, invalido, numeroDaLinha));
    }
    return recusa(mensagens::naoEUtf8(arquivo, regular, linhaDoArquivo, invalido));
}

Recusa Carga::recusa(std::string_view motivoDaRecusa) const {
    return recusa(motivoDaRecusa, numeroDaLinha);
}

Recusa Carga::recusa(std::string_view motivoDaRecusa, std::int64_t linhaDaRecusa) const {
    // Bytes another program was still writing look like a fault of the file ("o arquivo
    // mistura codificações"): a file that changed is refused for that instead.
    if (leitor != nullptr) {
        if (std::optional<Recusa> mudou = leitor->mudou()) return std::move(*mudou);
    }
    return {std::string(arquivo), linhaDaRecusa, std::string(motivoDaRecusa)};
}

}  // namespace apurix
