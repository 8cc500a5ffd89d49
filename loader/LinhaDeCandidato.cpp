// Every byte of an election file goes through this scan, so it looks at sixteen bytes at a time
// and reads the numbers in place.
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

}  // namespace

bool leLinhaDeCandidato(std::string_view linha, LinhaDeCandidato& campos, std::string& motivo) {
    const Varredura v = varre(linha);
    // Fields 0 to 4 end at the first five semicolons; what follows them is never read.
    if (v.pontosEVirgulas < 4) {
        motivo = mensagens::poucosCampos(linha);
        return false;
    }
    std::array<std::string_view, 5> texto;
    std::size_t inicio = 0;
    for (std::size_t k = 0; k < texto.size(); ++k) {
        const std::size_t fim = k < v.pontosEVirgulas ? v.pontoEVirgula[k] : linha.size();
        texto[k] = linha.substr(inicio, fim - inicio);
        inicio = fim + 1;
    }
    // The records keep a name's length in 32 bits; no real name comes near it.
    constexpr std::size_t maiorCampo = std::numeric_limits<std::uint32_t>::max() - 1;
    if (texto[2].size() > maiorCampo) {
        motivo = mensagens::campoLongoDemais("o nome do candidato");
        return false;
    }
    if (texto[3].size() > maiorCampo) {
        motivo = mensagens::campoLongoDemais("o campo do partido");
        return false;
    }
    const std::size_t inicioDoPartido = v.pontoEVirgula[2] + 1;
    const std::size_t fimDoPartido = v.pontoEVirgula[3];
    campos.nomeDoPartido = texto[3];
    campos.textoDaColigacao.reset();
    if (temHifen(texto[3], v, inicioDoPartido, fimDoPartido)) {
        const std::size_t primeiro = separador(linha, v, inicioDoPartido, fimDoPartido);
        if (primeiro == std::string_view::npos) {
            motivo = mensagens::hifenSemEspacos(texto[3]);
            return false;
        }
        campos.nomeDoPartido = linha.substr(inicioDoPartido, primeiro - inicioDoPartido);
        // Anything after a second " - " is not part of the coalition.
        const std::size_t inicioDaColigacao = primeiro + 3;
        const std::size_t segundo = separador(linha, v, inicioDaColigacao, fimDoPartido);
        campos.textoDaColigacao = linha.substr(
            inicioDaColigacao,
            (segundo == std::string_view::npos ? fimDoPartido : segundo) - inicioDaColigacao);
    }
    const InteiroLido numero = leInteiro(texto[1]);
    if (numero.erro != ErroInteiro::nenhum) {
        motivo = mensagens::inteiroInvalido("o número do candidato", texto[1], numero.erro);
        return false;
    }
    const InteiroLido votos = leInteiroSemPontos(texto[4]);
    if (votos.erro != ErroInteiro::nenhum) {
        motivo = mensagens::inteiroInvalido("o campo de votos", texto[4], votos.erro);
        return false;
    }
    campos.eleito = comecaComAsterisco(texto[0]);
    campos.numero = numero.valor;
    campos.nome = texto[2];
    campos.votos = votos.valor;
    return true;
}

}  // namespace apurix
