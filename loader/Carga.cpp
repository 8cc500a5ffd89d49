#include "loader/Carga.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "loader/Dicas.hpp"
#include "loader/LinhaDeCandidatoEmLinha.hpp"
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

// Stretches of 16 KiB: their marks take 2 KiB, and the stretch is still in the first-level cache
// when its lines are read. Of 4 KiB, the check's set-up made four times as often, they cost 1.7
// million instructions more on nacao.
constexpr std::size_t palavrasDoTrecho = 256;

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
      leitor(leitor) {
    // The candidates already listed count towards the total; if they leave the range, the
    // report says so itself.
    for (const Candidato* candidato : listaCandidatos) {
        totalIncerto = totalIncerto ||
                       __builtin_add_overflow(totalDeVotos, candidato->getVotos(), &totalDeVotos);
    }
}

std::optional<Recusa> Carga::bloco(std::string_view texto, bool ultimo) {
    // The block's UTF-8 is checked a stretch at a time, whose line ends the check marks, and the
    // stretch's lines are taken while it is still in the processor's cache. A line that ends
    // before the first bad byte is sound; the line that holds it is refused, after any earlier
    // line's own fault.
    ChecagemUtf8 checagem(texto);
    std::array<std::uint64_t, palavrasDoTrecho> fins;
    // Cut by a local copy, which the calls made for each line cannot reach, so that its places
    // stay in registers: as a member it was read back from memory after every line.
    CorteDeLinhas cortadas = linhas;
    cortadas.comeca(texto, ultimo);
    std::size_t fimDoTrecho;
    do {
        fimDoTrecho = checagem.avanca(fins);
        cortadas.trecho(fins.data(), fimDoTrecho);
        // A line that ends past this holds the first bad byte. A stretch without one and after
        // the header, nearly every stretch, takes a loop that never compares its lines with it
        // nor asks whether a line is the first: 7.0 million instructions on nacao.
        const char* const limite =
            texto.data() + std::min(checagem.primeiroInvalido(), texto.size());
        const auto leLinhas = [&]<bool simples>() -> std::optional<Recusa> {
            std::string_view linhaDoArquivo;
            while (cortadas.proxima(linhaDoArquivo)) {
                ++numeroDaLinha;
                if (!simples && linhaDoArquivo.data() + linhaDoArquivo.size() > limite) {
                    // Six arguments, all in registers: with the line's offset as a seventh, g++
                    // kept the line on the stack and stored it there for every line.
                    return recusaCodificacao(
                        texto, linhaDoArquivo,
                        static_cast<std::size_t>(limite - linhaDoArquivo.data()));
                }
                // Empty lines carry nothing, and the header is only looked at for a warning.
                if (linhaDoArquivo.empty()) continue;
                if (!simples && numeroDaLinha == 1) {
                    cabecalho(linhaDoArquivo);
                } else if (!linha(linhaDoArquivo)) {
                    return std::move(recusada);
                }
            }
            return std::nullopt;
        };
        std::optional<Recusa> recusaDoTrecho =
            limite == texto.data() + texto.size() && numeroDaLinha > 0
                ? leLinhas.template operator()<true>()
                : leLinhas.template operator()<false>();
        if (recusaDoTrecho) return recusaDoTrecho;
    } while (fimDoTrecho < texto.size());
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
    const ResultadoDaLinha lida = leLinhaDeCandidatoEmLinha(texto, campos, motivo);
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

Recusa Carga::recusaCodificacao(std::string_view texto, std::string_view linhaDoArquivo,
                                std::size_t invalido) const {
    const auto inicio = static_cast<std::size_t>(linhaDoArquivo.data() - texto.data());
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
