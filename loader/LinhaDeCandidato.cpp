// Every byte of an election file goes through this scan, so it looks at sixteen bytes at a time
// and reads the numbers in place. Lines with a quoted field, which are rare, take a plainer path.
#include "loader/LinhaDeCandidato.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>

#include "loader/Mensagens.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// What one pass over a line finds: where its first five semicolons are and where its first few
// hyphens are (a party field's separator holds one).
struct Varredura {
    std::array<std::size_t, 5> pontoEVirgula;
    std::size_t pontosEVirgulas = 0;
    std::array<std::size_t, 4> hifen;
    std::size_t hifens = 0;
    bool hifensDemais = false;  // more than were kept: look for them again
};

Varredura varre(std::string_view linha) {
    Varredura v;
    const char* const dados = linha.data();
    const std::size_t tamanho = linha.size();
    std::size_t i = 0;
    // Each mask has one bit per byte of a block that starts at `base`.
    const auto anota = [&v](unsigned separadores, unsigned hifens, std::size_t base) {
        while (separadores != 0 && v.pontosEVirgulas < v.pontoEVirgula.size()) {
            v.pontoEVirgula[v.pontosEVirgulas++] =
                base + static_cast<std::size_t>(std::countr_zero(separadores));
            separadores &= separadores - 1;
        }
        while (hifens != 0 && v.hifens < v.hifen.size()) {
            v.hifen[v.hifens++] = base + static_cast<std::size_t>(std::countr_zero(hifens));
            hifens &= hifens - 1;
        }
        v.hifensDemais = v.hifensDemais || hifens != 0;
    };
#ifdef __SSE2__
    // Every x86-64 processor has these instructions.
    const __m128i pontoEVirgula = _mm_set1_epi8(';');
    const __m128i hifen = _mm_set1_epi8('-');
    const auto bloco = [&](std::size_t inicio, unsigned vistos, std::size_t base) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dados + inicio));
        const auto mascara = [&](__m128i m) {
            return static_cast<unsigned>(_mm_movemask_epi8(m)) >> vistos;
        };
        anota(mascara(_mm_cmpeq_epi8(bytes, pontoEVirgula)), mascara(_mm_cmpeq_epi8(bytes, hifen)),
              base);
    };
    for (; i + 16 <= tamanho; i += 16) bloco(i, 0, i);
    if (i < tamanho && tamanho >= 16) {
        // The last sixteen bytes, of which those already seen are shifted out.
        bloco(tamanho - 16, static_cast<unsigned>(16 - (tamanho - i)), i);
        i = tamanho;
    }
#endif
    for (; i < tamanho; ++i) {
        const auto byte = static_cast<unsigned char>(dados[i]);
        anota(byte == ';' ? 1 : 0, byte == '-' ? 1 : 0, i);
    }
    return v;
}

// Where " - " starts between two places of the line, from the hyphens the scan found.
std::size_t separador(std::string_view linha, const Varredura& v, std::size_t desde,
                      std::size_t ate) {
    if (v.hifensDemais) {
        const std::size_t achado = linha.substr(desde, ate - desde).find(" - ");
        return achado == std::string_view::npos ? achado : desde + achado;
    }
    for (std::size_t k = 0; k < v.hifens; ++k) {
        const std::size_t h = v.hifen[k];
        if (h < desde + 1) continue;
        if (h + 2 > ate) break;
        if (linha[h - 1] == ' ' && linha[h + 1] == ' ') return h - 1;
    }
    return std::string_view::npos;
}

bool temHifen(std::string_view partido, const Varredura& v, std::size_t inicio, std::size_t fim) {
    if (v.hifensDemais) return partido.find('-') != std::string_view::npos;
    return std::any_of(v.hifen.begin(), v.hifen.begin() + static_cast<std::ptrdiff_t>(v.hifens),
                       [&](std::size_t h) { return h >= inicio && h < fim; });
}

// The records keep a name's length in 32 bits; no real name comes near it.
bool cabemNosRegistros(const std::array<std::string_view, 5>& texto, std::string& motivo) {
    constexpr std::size_t maiorCampo = std::numeric_limits<std::uint32_t>::max() - 1;
    if (texto[2].size() > maiorCampo) {
        motivo = mensagens::campoLongoDemais("o nome do candidato");
        return false;
    }
    if (texto[3].size() > maiorCampo) {
        motivo = mensagens::campoLongoDemais("o campo do partido");
        return false;
    }
    return true;
}

// The number, the votes and the mark, once the party field is read.
ResultadoDaLinha completa(const std::array<std::string_view, 5>& texto, LinhaDeCandidato& campos,
                          std::string& motivo) {
    const InteiroLido numero = leInteiro(texto[1]);
    if (numero.erro != ErroInteiro::nenhum) {
        motivo = mensagens::inteiroInvalido("o número do candidato", texto[1], numero.erro);
        return ResultadoDaLinha::recusada;
    }
    const InteiroLido votos = leInteiroSemPontos(texto[4]);
    if (votos.erro != ErroInteiro::nenhum) {
        motivo = mensagens::inteiroInvalido("o campo de votos", texto[4], votos.erro);
        return ResultadoDaLinha::recusada;
    }
    campos.eleito = comecaComAsterisco(texto[0]);
    campos.numero = numero.valor;
    campos.nome = texto[2];
    campos.votos = votos.valor;
    return ResultadoDaLinha::candidato;
}

bool soPontosEVirgulas(std::string_view texto) {
    return texto.find_first_not_of(';') == std::string_view::npos;
}

// Whether one of the first five fields starts with a quote. Until one does, the fields before
// it hold no quoted ";", so the scan's semicolons show where each starts.
bool temCampoEntreAspas(std::string_view linha, const Varredura& v) {
    if (linha.front() == '"') return true;
    const std::size_t inicios = std::min<std::size_t>(v.pontosEVirgulas, 4);
    for (std::size_t k = 0; k < inicios; ++k) {
        const std::size_t inicio = v.pontoEVirgula[k] + 1;
        if (inicio < linha.size() && linha[inicio] == '"') return true;
    }
    return false;
}

// The first five fields of a line where some are quoted, and what follows the fifth from its
// separator on. A doubled quote inside a quoted field makes its text anew in `refeitos`.
struct Corte {
    std::array<std::string_view, 5> texto;
    std::size_t campos = 0;
    std::string_view resto;
};

bool cortaComAspas(std::string_view linha, Corte& corte, std::string& refeitos,
                   std::string& motivo) {
    // Reserved once for the whole line, the text made anew never moves while its views live.
    refeitos.clear();
    refeitos.reserve(linha.size());
    const std::size_t n = linha.size();
    std::size_t inicio = 0;
    for (;;) {
        std::size_t fim = 0;  // where the separator after the field is, or the end of the line
        std::string_view campo;
        if (inicio < n && linha[inicio] == '"') {
            const std::size_t antes = refeitos.size();
            bool refeito = false;
            std::size_t desde = inicio + 1;
            for (;;) {
                const std::size_t aspas = linha.find('"', desde);
                if (aspas == std::string_view::npos) {
                    motivo = mensagens::aspasSemFim(corte.campos, linha.substr(inicio));
                    return false;
                }
                if (aspas + 1 < n && linha[aspas + 1] == '"') {
                    refeitos.append(linha.substr(desde, aspas + 1 - desde));
                    refeito = true;
                    desde = aspas + 2;
                    continue;
                }
                if (aspas + 1 < n && linha[aspas + 1] != ';') {
                    motivo = mensagens::aspasSeguidas(corte.campos, linha.substr(inicio));
                    return false;
                }
                if (refeito) {
                    refeitos.append(linha.substr(desde, aspas - desde));
                    campo = std::string_view(refeitos).substr(antes);
                } else {
                    campo = linha.substr(inicio + 1, aspas - inicio - 1);
                }
                fim = aspas + 1;
                break;
            }
        } else {
            fim = std::min(linha.find(';', inicio), n);
            campo = linha.substr(inicio, fim - inicio);
        }
        corte.texto[corte.campos++] = campo;
        if (fim == n || corte.campos == corte.texto.size()) {
            corte.resto = linha.substr(fim);
            return true;
        }
        inicio = fim + 1;
    }
}

ResultadoDaLinha leComAspas(std::string_view linha, LinhaDeCandidato& campos, std::string& motivo) {
    Corte corte;
    if (!cortaComAspas(linha, corte, campos.refeitos, motivo)) return ResultadoDaLinha::recusada;
    const auto lidos = corte.texto.begin() + static_cast<std::ptrdiff_t>(corte.campos);
    if (std::all_of(corte.texto.begin(), lidos, [](std::string_view t) { return t.empty(); }) &&
        soPontosEVirgulas(corte.resto)) {
        return ResultadoDaLinha::semDados;
    }
    if (corte.campos < corte.texto.size()) {
        motivo = mensagens::poucosCampos(linha, corte.campos);
        return ResultadoDaLinha::recusada;
    }
    const std::array<std::string_view, 5>& texto = corte.texto;
    if (!cabemNosRegistros(texto, motivo)) return ResultadoDaLinha::recusada;
    campos.nomeDoPartido = texto[3];
    campos.textoDaColigacao.reset();
    if (texto[3].find('-') != std::string_view::npos) {
        const std::size_t primeiro = texto[3].find(" - ");
        if (primeiro == std::string_view::npos) {
            motivo = mensagens::hifenSemEspacos(texto[3]);
            return ResultadoDaLinha::recusada;
        }
        campos.nomeDoPartido = texto[3].substr(0, primeiro);
        const std::string_view coligacao = texto[3].substr(primeiro + 3);
        campos.textoDaColigacao = coligacao.substr(0, coligacao.find(" - "));
    }
    return completa(texto, campos, motivo);
}

}  // namespace

ResultadoDaLinha leLinhaDeCandidato(std::string_view linha, LinhaDeCandidato& campos,
                                    std::string& motivo) {
    const Varredura v = varre(linha);
    if (temCampoEntreAspas(linha, v)) return leComAspas(linha, campos, motivo);
    if (linha.front() == ';' && soPontosEVirgulas(linha)) return ResultadoDaLinha::semDados;
    // Fields 0 to 4 end at the first five semicolons; what follows them is never read.
    if (v.pontosEVirgulas < 4) {
        motivo = mensagens::poucosCampos(linha, v.pontosEVirgulas + 1);
        return ResultadoDaLinha::recusada;
    }
    std::array<std::string_view, 5> texto;
    std::size_t inicio = 0;
    for (std::size_t k = 0; k < texto.size(); ++k) {
        const std::size_t fim = k < v.pontosEVirgulas ? v.pontoEVirgula[k] : linha.size();
        texto[k] = linha.substr(inicio, fim - inicio);
        inicio = fim + 1;
    }
    if (!cabemNosRegistros(texto, motivo)) return ResultadoDaLinha::recusada;
    const std::size_t inicioDoPartido = v.pontoEVirgula[2] + 1;
    const std::size_t fimDoPartido = v.pontoEVirgula[3];
    campos.nomeDoPartido = texto[3];
    campos.textoDaColigacao.reset();
    if (temHifen(texto[3], v, inicioDoPartido, fimDoPartido)) {
        const std::size_t primeiro = separador(linha, v, inicioDoPartido, fimDoPartido);
        if (primeiro == std::string_view::npos) {
            motivo = mensagens::hifenSemEspacos(texto[3]);
            return ResultadoDaLinha::recusada;
        }
        campos.nomeDoPartido = linha.substr(inicioDoPartido, primeiro - inicioDoPartido);
        // Anything after a second " - " is not part of the coalition.
        const std::size_t inicioDaColigacao = primeiro + 3;
        const std::size_t segundo = separador(linha, v, inicioDaColigacao, fimDoPartido);
        campos.textoDaColigacao = linha.substr(
            inicioDaColigacao,
            (segundo == std::string_view::npos ? fimDoPartido : segundo) - inicioDaColigacao);
    }
    return completa(texto, campos, motivo);
}

}  // namespace apurix
