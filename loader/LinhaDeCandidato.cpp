// Every line of an election file goes through this scan, so it looks at 64 bytes at a time, only
// as far as the fields it reads, and reads the numbers in place. Lines with a quoted field, which
// are rare, take a plainer path.
#include "loader/LinhaDeCandidato.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>

#include "loader/Mensagens.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// Where the first five semicolons of a line are: fields 0 to 4 end there, and what follows the
// fifth is never read.
struct Varredura {
    std::array<std::size_t, 5> pontoEVirgula;
    std::size_t pontosEVirgulas = 0;
};

// Sixty-four bytes at a time, until the fifth semicolon.
Varredura varre(std::string_view linha) {
    Varredura v;
    for (std::size_t base = 0; base < linha.size() && v.pontosEVirgulas < v.pontoEVirgula.size();
         base += 64) {
        std::uint64_t bits = mascaraDoByte(linha, base, ';');
        for (; bits != 0 && v.pontosEVirgulas < v.pontoEVirgula.size(); bits &= bits - 1) {
            v.pontoEVirgula[v.pontosEVirgulas++] =
                base + static_cast<std::size_t>(std::countr_zero(bits));
        }
    }
    return v;
}

// The first two " - " of a party field, where its coalition's text starts and ends, and
// whether a hyphen lies in the field at all.
struct Separadores {
    std::size_t primeiro = std::string_view::npos;
    std::size_t segundo = std::string_view::npos;
    bool hifen = false;
};

Separadores separadores(std::string_view linha, std::size_t desde, std::size_t ate) {
    Separadores achados;
    std::size_t depois = desde;  // the hyphen of the next separator lies beyond this place
    for (std::size_t base = desde; base < ate; base += 64) {
        std::uint64_t bits = mascaraDoByte(linha, base, '-');
        if (ate - base < 64) bits &= (std::uint64_t{1} << (ate - base)) - 1;
        achados.hifen = achados.hifen || bits != 0;
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t h = base + static_cast<std::size_t>(std::countr_zero(bits));
            if (h <= depois || h + 1 >= ate || linha[h - 1] != ' ' || linha[h + 1] != ' ') {
                continue;
            }
            if (achados.primeiro != std::string_view::npos) {
                achados.segundo = h - 1;
                return achados;
            }
            achados.primeiro = h - 1;
            depois = h + 2;
        }
    }
    return achados;
}

// The records keep a name's length in 32 bits, and names are compared in pieces cut between
// characters: no real name comes near either limit, so only a line long enough is looked at.
constexpr std::size_t maiorLinhaSemExame = std::min(maiorTexto, maiorTrechoSemFronteira);

bool cabemNosRegistros(const std::array<std::string_view, 5>& texto, std::string& motivo) {
    for (const auto& [campo, oQue] :
         {std::pair{texto[2], "o nome do candidato"}, std::pair{texto[3], "o campo do partido"}}) {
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
    // Only a mark that starts with an asterisk needs its first character found.
    campos.eleito = texto[0].starts_with('*') && comecaComAsterisco(texto[0]);
    campos.numero = numero.valor;
    campos.nome = texto[2];
    campos.votos = votos.valor;
    campos.marca = texto[0];
    campos.campoDoPartido = texto[3];
    campos.campoDosVotos = texto[4];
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

bool cortaComAspas(std::string_view linha, Corte& corte, std::string& refeitos, std::string& motivo,
                   char separador = ';') {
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
                if (aspas + 1 < n && linha[aspas + 1] != separador) {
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
            fim = std::min(linha.find(separador, inicio), n);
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

std::optional<std::size_t> primeirosCampos(std::string_view linha, char separador,
                                           std::array<std::string_view, 5>& texto,
                                           std::string& refeitos) {
    Corte corte;
    std::string motivo;
    if (!cortaComAspas(linha, corte, refeitos, motivo, separador)) return std::nullopt;
    texto = corte.texto;
    return corte.campos;
}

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
    const char* const dados = linha.data();
    std::size_t inicio = 0;
    for (std::size_t k = 0; k < texto.size(); ++k) {
        const std::size_t fim = k < v.pontosEVirgulas ? v.pontoEVirgula[k] : linha.size();
        texto[k] = std::string_view(dados + inicio, fim - inicio);
        inicio = fim + 1;
    }
    if (linha.size() >= maiorLinhaSemExame && !cabemNosRegistros(texto, motivo)) {
        return ResultadoDaLinha::recusada;
    }
    const std::size_t inicioDoPartido = v.pontoEVirgula[2] + 1;
    const std::size_t fimDoPartido = v.pontoEVirgula[3];
    campos.nomeDoPartido = texto[3];
    campos.textoDaColigacao.reset();
    const Separadores separa = separadores(linha, inicioDoPartido, fimDoPartido);
    if (separa.hifen) {
        if (separa.primeiro == std::string_view::npos) {
            motivo = mensagens::hifenSemEspacos(texto[3]);
            return ResultadoDaLinha::recusada;
        }
        campos.nomeDoPartido = linha.substr(inicioDoPartido, separa.primeiro - inicioDoPartido);
        // Anything after a second " - " is not part of the coalition.
        const std::size_t inicioDaColigacao = separa.primeiro + 3;
        const std::size_t fimDaColigacao =
            separa.segundo == std::string_view::npos ? fimDoPartido : separa.segundo;
        campos.textoDaColigacao =
            linha.substr(inicioDaColigacao, fimDaColigacao - inicioDaColigacao);
    }
    return completa(texto, campos, motivo);
}

}  // namespace apurix
