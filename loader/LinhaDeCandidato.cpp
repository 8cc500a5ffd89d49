// Every line of an election file goes through this scan, so it looks at 64 bytes at a time, only
// as far as the fields it reads, and reads the numbers in place. A quoted field, which is rare,
// is read to its closing quote and the scan goes on after it.
#include "loader/LinhaDeCandidato.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "loader/LinhaDeCandidatoEmLinha.hpp"
#include "loader/Mensagens.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace leituraDaLinha {
namespace {

// The first five fields of a line and what follows the fifth from its separator on. A quoted
// field with a doubled quote inside is made anew in the text the line's fields keep.
struct Corte {
    std::array<std::string_view, 5> texto;
    std::size_t campos = 0;
    std::string_view resto;
    unsigned refeitos = 0;  // bit k when field k is made anew
};

// The field numbered `campo`, between quotes from `inicio`: where the closing quote's separator
// is, or the line's end, or npos with the reason when the quote is broken. The text made anew is
// reserved once for the whole line, so that it never moves while views of it live.
std::size_t campoEntreAspas(std::string_view linha, std::size_t inicio, char separador,
                            std::size_t campo, Corte& corte, std::string& refeitos,
                            std::string& motivo) {
    const std::size_t n = linha.size();
    const bool primeiroRefeito = corte.refeitos == 0;
    bool refeito = false;
    std::size_t antes = 0;
    std::size_t desde = inicio + 1;
    for (;;) {
        const std::size_t aspas = linha.find('"', desde);
        if (aspas == std::string_view::npos) {
            motivo = mensagens::aspasSemFim(campo, linha.substr(inicio));
            return std::string_view::npos;
        }
        if (aspas + 1 < n && linha[aspas + 1] == '"') {
            if (!refeito) {
                if (primeiroRefeito) {
                    refeitos.clear();
                    refeitos.reserve(n);
                }
                antes = refeitos.size();
                refeito = true;
            }
            refeitos.append(linha.substr(desde, aspas + 1 - desde));
            desde = aspas + 2;
            continue;
        }
        if (aspas + 1 < n && linha[aspas + 1] != separador) {
            motivo = mensagens::aspasSeguidas(campo, linha.substr(inicio));
            return std::string_view::npos;
        }
        if (refeito) {
            refeitos.append(linha.substr(desde, aspas - desde));
            corte.texto[campo] = std::string_view(refeitos).substr(antes);
            corte.refeitos |= 1u << campo;
        } else {
            corte.texto[campo] = linha.substr(inicio + 1, aspas - inicio - 1);
        }
        return aspas + 1;
    }
}

// The fields up to the fifth, cut at `separador`; a field that starts with a quote runs to the
// closing one, and a field that does not is read as it stands. False, with the reason, when a
// quote is broken. Every line comes here: inlined and unrolled, the cut keeps its places in
// registers, about 110 instructions a line fewer than a call and a loop.
[[gnu::always_inline]] inline bool cortaCampos(std::string_view linha, char separador, Corte& corte,
                                               std::string& refeitos, std::string& motivo) {
    Separadores separadores(linha, separador);
    std::size_t campos = 0;
    std::size_t fim = 0;
#pragma GCC unroll 5
    do {
        const std::size_t inicio = campos == 0 ? 0 : fim + 1;
        if (inicio < linha.size() && linha[inicio] == '"') {
            fim = campoEntreAspas(linha, inicio, separador, campos, corte, refeitos, motivo);
            if (fim == std::string_view::npos) return false;
            separadores.pulaAte(fim + 1);
        } else {
            fim = separadores.proximo();
            corte.texto[campos] = std::string_view(linha.data() + inicio, fim - inicio);
        }
        ++campos;
    } while (fim < linha.size() && campos < corte.texto.size());
    corte.campos = campos;
    corte.resto = linha.substr(fim);
    return true;
}

// Every field read is empty and only separators follow them.
bool semDados(const Corte& corte) {
    for (std::size_t k = 0; k < corte.campos; ++k) {
        if (!corte.texto[k].empty()) return false;
    }
    return corte.resto.find_first_not_of(';') == std::string_view::npos;
}

}  // namespace

// The split of a field longer than 64 bytes, which no real party field is: its hyphens are
// looked at from the left, 64 bytes at a time, as the marks of a shorter one are at once.
bool separaColigacaoLonga(std::string_view campo, std::string_view texto,
                          LinhaDeCandidato& campos) {
    const auto desde = static_cast<std::size_t>(campo.data() - texto.data());
    const std::size_t ate = desde + campo.size();
    std::size_t primeiro = std::string_view::npos;
    std::size_t depois = desde;  // the hyphen of the next separator lies beyond this place
    bool hifen = false;
    for (std::size_t base = desde; base < ate; base += 64) {
        std::uint64_t bits = mascaraDoByte(texto, base, '-');
        if (ate - base < 64) bits &= (std::uint64_t{1} << (ate - base)) - 1;
        hifen = hifen || bits != 0;
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t h = base + static_cast<std::size_t>(std::countr_zero(bits));
            if (h <= depois || h + 1 >= ate || texto[h - 1] != ' ' || texto[h + 1] != ' ') {
                continue;
            }
            if (primeiro != std::string_view::npos) {
                campos.textoDaColigacao = texto.substr(primeiro + 3, h - 1 - (primeiro + 3));
                return true;
            }
            primeiro = h - 1;
            campos.nomeDoPartido = texto.substr(desde, primeiro - desde);
            depois = h + 2;
        }
    }
    if (primeiro != std::string_view::npos) {
        campos.textoDaColigacao = texto.substr(primeiro + 3, ate - (primeiro + 3));
    }
    return !hifen || primeiro != std::string_view::npos;
}

[[gnu::noinline]] bool cabemNosRegistros(std::string_view nome, std::string_view partido,
                                         std::string& motivo) {
    for (const auto& [campo, oQue] :
         {std::pair{nome, "o nome do candidato"}, std::pair{partido, "o campo do partido"}}) {
        if (campo.size() > maiorTexto) {
            motivo = mensagens::campoLongoDemais(oQue);
            return false;
        }
        if (temTrechoSemFronteira(campo)) {
            motivo = mensagens::trechoSemFronteira(oQue);
            return false;
        }
    }
    return true;
}

// The refusals of the fields, apart: their texts are made on the way out of the reading of a line,
// which then keeps no text of its own (nor the stack's guard that one costs).
[[gnu::noinline, gnu::cold]] ResultadoDaLinha recusaInteiro(const char* oQue,
                                                            std::string_view texto,
                                                            ErroInteiro erro, std::string& motivo) {
    motivo = mensagens::inteiroInvalido(oQue, texto, erro);
    return ResultadoDaLinha::recusada;
}

[[gnu::noinline, gnu::cold]] ResultadoDaLinha recusaHifen(std::string_view partido,
                                                          std::string& motivo) {
    motivo = mensagens::hifenSemEspacos(partido);
    return ResultadoDaLinha::recusada;
}

// The reading of any line, quoted fields and refusals included.
[[gnu::noinline]] ResultadoDaLinha leLinhaPorCampos(std::string_view linha,
                                                    LinhaDeCandidato& campos, std::string& motivo) {
    Corte corte;
    if (!cortaCampos(linha, ';', corte, campos.refeitos, motivo)) return ResultadoDaLinha::recusada;
    if (semDados(corte)) return ResultadoDaLinha::semDados;
    if (corte.campos < corte.texto.size()) {
        motivo = mensagens::poucosCampos(linha, corte.campos);
        return ResultadoDaLinha::recusada;
    }
    const std::array<std::string_view, 5>& texto = corte.texto;
    if (linha.size() >= maiorLinhaSemExame && !cabemNosRegistros(texto[2], texto[3], motivo)) {
        return ResultadoDaLinha::recusada;
    }
    // The party field is a part of the line, or of the text made anew when it was quoted.
    const std::string_view dono =
        (corte.refeitos & 1u << 3) != 0 ? std::string_view(campos.refeitos) : linha;
    if (!separaColigacao(texto[3], dono, campos)) return recusaHifen(texto[3], motivo);
    campos.olhar |= LinhaDeCandidato::olhaAsterisco | LinhaDeCandidato::olhaPontos;
    campos.marca = texto[0];
    campos.nome = texto[2];
    campos.campoDoPartido = texto[3];
    campos.campoDosVotos = texto[4];
    return completa<false>(texto[0], texto[1], texto[4], campos, motivo);
}

}  // namespace leituraDaLinha

std::optional<std::size_t> primeirosCampos(std::string_view linha, char separador,
                                           std::array<std::string_view, 5>& texto,
                                           std::string& refeitos) {
    leituraDaLinha::Corte corte;
    std::string motivo;
    if (!leituraDaLinha::cortaCampos(linha, separador, corte, refeitos, motivo))
        return std::nullopt;
    texto = corte.texto;
    return corte.campos;
}

// Every other caller than the loop of a file's lines reads a line by a call.
ResultadoDaLinha leLinhaDeCandidato(std::string_view linha, LinhaDeCandidato& campos,
                                    std::string& motivo) {
    return leLinhaDeCandidatoEmLinha(linha, campos, motivo);
}

}  // namespace apurix
