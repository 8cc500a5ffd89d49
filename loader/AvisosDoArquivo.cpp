// Each candidate line is looked at here for what changes the sums without breaking the format;
// the looks are a few bytes each, so that a line that has nothing odd costs next to nothing.
#include "loader/AvisosDoArquivo.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>

#include "loader/Mensagens.hpp"
#include "plataforma/Espalhamento.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// Whether the byte is in the text. A mark or a vote count is a few bytes, read here as two words:
// a call to memchr would cost more than the whole look.
inline bool temByte(std::string_view texto, char byte) {
    const std::size_t n = texto.size();
    if (n > 16) return std::memchr(texto.data(), byte, n) != nullptr;
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            if (texto[i] == byte) return true;
        }
        return false;
    }
    // A word holds the byte where its xor with the byte repeated has a zero byte. Two words of
    // four bytes make one of eight.
    constexpr std::uint64_t uns = 0x0101010101010101;
    const std::uint64_t repetido = uns * static_cast<unsigned char>(byte);
    const auto temZero = [](std::uint64_t v) { return ((v - uns) & ~v & (uns << 7)) != 0; };
    const Pontas lidas = pontas(texto);
    if (n < 8) return temZero((lidas.primeira << 32 | lidas.ultima) ^ repetido);
    return temZero(lidas.primeira ^ repetido) || temZero(lidas.ultima ^ repetido);
}

// Whether a votes field as read (a sign, digits and dots) has dots that do not group its digits
// by thousands: grouped, it is an optional sign, one to three digits, then groups of "." and
// exactly three digits to its end, as in 12.345.678. Most counts have no dot and end the first
// loop.
bool pontosForaDosMilhares(std::string_view votos) {
    const std::size_t n = votos.size();
    const std::size_t sinal = n > 0 && (votos[0] == '+' || votos[0] == '-') ? 1 : 0;
    std::size_t i = sinal;
    while (i < n && ehAlgarismo(votos[i])) ++i;
    if (i == n && i > sinal) return false;
    if (i == sinal || i - sinal > 3) return true;
    for (; i < n; i += 4) {
        if (n - i < 4 || votos[i] != '.' || !ehAlgarismo(votos[i + 1]) ||
            !ehAlgarismo(votos[i + 2]) || !ehAlgarismo(votos[i + 3])) {
            return true;
        }
    }
    return false;
}

// The first dash of the field that is not the hyphen-minus: an en dash, an em dash or a minus
// sign, as word processors and PDFs give them; empty when there is none. Each is three bytes
// from E2 on, so only the bytes beyond ASCII are looked at, which most fields have none of.
std::string_view tracoNoCampo(std::string_view campo) {
    for (std::size_t base = 0; base < campo.size(); base += 64) {
        for (std::uint64_t altos = mascaraDosAltos(campo, base); altos != 0; altos &= altos - 1) {
            const std::size_t i = base + static_cast<std::size_t>(std::countr_zero(altos));
            if (campo[i] != '\xE2') continue;
            const std::string_view traco = campo.substr(i, 3);
            if (traco == "\xE2\x80\x93" || traco == "\xE2\x80\x94" || traco == "\xE2\x88\x92") {
                return traco;
            }
        }
    }
    return {};
}

// The first name of the coalition text that still holds a "/" once the text is cut at every
// " / ", or nothing. The cut finds its separators from the left, so a slash is one exactly when
// a blank stands on each side of it and the blank before it is not the last of the separator
// before.
std::optional<std::string_view> membroComBarra(std::string_view coligacao) {
    std::size_t inicio = 0;  // where the name being cut starts
    for (std::size_t base = 0; base < coligacao.size(); base += 64) {
        for (std::uint64_t barras = mascaraDoByte(coligacao, base, '/'); barras != 0;
             barras &= barras - 1) {
            const std::size_t barra = base + static_cast<std::size_t>(std::countr_zero(barras));
            if (barra > inicio && barra + 1 < coligacao.size() && coligacao[barra - 1] == ' ' &&
                coligacao[barra + 1] == ' ') {
                inicio = barra + 2;
                continue;
            }
            const std::size_t fim = std::min(coligacao.find(" / ", barra), coligacao.size());
            return coligacao.substr(inicio, fim - inicio);
        }
    }
    return std::nullopt;
}

}  // namespace

void AvisosDoArquivo::cabecalho(bool comoCandidato) {
    if (comoCandidato) nota(cabecalhoComoCandidato, 1, {});
}

void AvisosDoArquivo::guardaOPrimeiro(std::int64_t linha, const LinhaDeCandidato& campos) {
    linhaDoPrimeiro = linha;
    marcaDoPrimeiro = campos.marca;
}

// The exact looks at what the cheap tests flagged, or at every field when they could not tell.
void AvisosDoArquivo::examina(std::int64_t linha, const LinhaDeCandidato& campos, unsigned olhar) {
    if ((olhar & LinhaDeCandidato::olhaAsterisco) != 0 && !campos.eleito &&
        temByte(campos.marca, '*')) {
        nota(asteriscoQueNaoElege, linha, campos);
    }
    if ((olhar & LinhaDeCandidato::olhaPontos) != 0 && temByte(campos.campoDosVotos, '.') &&
        pontosForaDosMilhares(campos.campoDosVotos)) {
        nota(pontosNosVotos, linha, campos);
    }
    const std::string_view partido = campos.campoDoPartido;
    if ((olhar & LinhaDeCandidato::olhaTraco) != 0 && !ehAscii(partido) &&
        !tracoNoCampo(partido).empty()) {
        nota(tracoQueNaoSepara, linha, campos);
    }
    if ((olhar & LinhaDeCandidato::olhaBarra) != 0 && campos.textoDaColigacao &&
        membroComBarra(*campos.textoDaColigacao)) {
        nota(barraQueNaoSepara, linha, campos);
    }
}

// Two parties look alike when their folded names are equal and their names are not equivalent.
// A party made is only kept with its line and the mark of its fold, in order: an index of the
// folds that each party looked up as it came took 14 % of adversaria's time, its 400,000 new
// names missing the cache, and 17 MB.
void AvisosDoArquivo::partidoFeito(std::int64_t linha, const Partido& partido) {
    const std::string_view nome = partido.getNome();
    // An ASCII name, as most are, is folded a word at a time into room reused by the next.
    if (dobrada.size() < nome.size()) dobrada.resize(nome.size());
    const std::optional<std::size_t> emAscii = formaDobradaAscii(nome, dobrada.data());
    const std::string_view forma =
        emAscii ? std::string_view(dobrada.data(), *emAscii) : formaDobrada(nome, dobrada);
    // Numbered in 32 bits, as Blocos numbers them, where the folds are compared.
    marcas.acrescenta() = static_cast<std::uint32_t>(espalha(forma) >> 32);
    feitos.acrescenta() = {&partido, static_cast<std::uint64_t>(linha) & ~Feito::outraForma};
}

// Each fold keeps its first party, and whether a party not equivalent to it came since: then
// every later party of the fold differs from one before it, whichever it is equivalent to. The
// parties are cut into 256 groups by the top bits of their marks, each in the order the parties
// were made, so that the folds of one group, and every party of a fold, are looked up in a
// table of their own that stays in the cache.
void AvisosDoArquivo::procuraParecidos() {
    const std::size_t n = feitos.quantos();
    if (n < 2) return;
    constexpr int bitsDosGrupos = 8;
    const auto grupoDe = [](std::uint32_t marca) { return marca >> (32 - bitsDosGrupos); };
    std::array<std::size_t, (std::size_t{1} << bitsDosGrupos) + 1> inicios{};
    marcas.paraCada([&](std::uint32_t marca) { ++inicios[grupoDe(marca) + 1]; });
    for (std::size_t g = 1; g < inicios.size(); ++g) inicios[g] += inicios[g - 1];
    // Each party as its slot in the table of its group: the mark, and the party's number from 1,
    // so that the group's walk reads its marks in order and 0 is a free slot.
    std::vector<std::uint64_t> ordem(n);
    std::array<std::size_t, (std::size_t{1} << bitsDosGrupos) + 1> proximos = inicios;
    std::uint64_t numero = 0;
    marcas.paraCada([&](std::uint32_t marca) {
        ordem[proximos[grupoDe(marca)]++] = std::uint64_t{marca} << 32 | ++numero;
    });
    std::vector<std::uint64_t> lugares;
    std::vector<Parecido> parecidos;
    for (std::size_t g = 0; g + 1 < inicios.size(); ++g) {
        const std::span<const std::uint64_t> grupo(ordem.data() + inicios[g],
                                                   inicios[g + 1] - inicios[g]);
        if (grupo.size() < 2) continue;
        lugares.assign(std::bit_ceil(2 * grupo.size()), 0);
        const std::size_t mascara = lugares.size() - 1;
        for (const std::uint64_t feito : grupo) {
            const auto marca = static_cast<std::uint32_t>(feito >> 32);
            for (std::size_t i = marca & mascara;; i = (i + 1) & mascara) {
                const std::uint64_t lugar = lugares[i];
                if (lugar == 0) {
                    lugares[i] = feito;
                    break;
                }
                const auto k = static_cast<std::uint32_t>(feito - 1);
                const auto primeiro = static_cast<std::uint32_t>(lugar - 1);
                if (lugar >> 32 == marca && mesmaDobra(feitos[primeiro], feitos[k])) {
                    outroDaDobra(k, primeiro, parecidos);
                    break;
                }
            }
        }
    }
    // In the order of the parties, which is that of their lines.
    std::sort(parecidos.begin(), parecidos.end(),
              [](const Parecido& a, const Parecido& b) { return a.feito < b.feito; });
    for (const Parecido& parecido : parecidos) {
        const Feito& feito = feitos[parecido.feito];
        const Feito& primeiro = feitos[parecido.primeiro];
        if (ve(partidosParecidos, feito.linha())) {
            ocorrencias[partidosParecidos].texto = mensagens::partidosParecidos(
                feito.partido->getNome(), primeiro.partido->getNome(), primeiro.linha());
        }
    }
}

// Whether two parties whose marks agree have one fold: nearly always, and then mostly by one
// name; a fold is made again only for names that differ.
bool AvisosDoArquivo::mesmaDobra(const Feito& primeiro, const Feito& outro) {
    const std::string_view nome = outro.partido->getNome();
    const std::string_view antes = primeiro.partido->getNome();
    return antes == nome || formaDobrada(antes, dobradaAntes) == formaDobrada(nome, dobrada);
}

// A party of a fold that an earlier party has: the first party's mark is set once one not
// equivalent to it comes.
void AvisosDoArquivo::outroDaDobra(std::uint32_t feito, std::uint32_t primeiro,
                                   std::vector<Parecido>& parecidos) {
    Feito& deAntes = feitos[primeiro];
    if ((deAntes.linhaEMarca & Feito::outraForma) == 0 &&
        equivalentes(feitos[feito].partido->getNome(), deAntes.partido->getNome())) {
        return;
    }
    deAntes.linhaEMarca |= Feito::outraForma;
    parecidos.push_back({feito, primeiro});
}

void AvisosDoArquivo::entrega(std::string_view arquivo, std::vector<std::string>& avisos) {
    procuraParecidos();
    // The comparison reports take the first `vagas` candidates as the elected: they are right
    // exactly when no candidate among those is unmarked.
    if (primeiroNaoEleito >= 0 && primeiroNaoEleito < eleitos) {
        nota(eleitosForaDoInicio, linhaDoPrimeiroNaoEleito, {});
    }
    if (candidatos > 0 && eleitos == 0) nota(nenhumEleito, linhaDoPrimeiro, {});
    std::vector<const Ocorrencia*> vistas;
    for (const Ocorrencia& ocorrencia : ocorrencias) {
        if (ocorrencia.linha > 0) vistas.push_back(&ocorrencia);
    }
    // The kinds are in their order on one line already.
    std::stable_sort(vistas.begin(), vistas.end(),
                     [](const Ocorrencia* a, const Ocorrencia* b) { return a->linha < b->linha; });
    for (const Ocorrencia* ocorrencia : vistas) {
        avisos.push_back(naLinha(
            arquivo, ocorrencia->linha,
            ocorrencia->mais == 0 ? ocorrencia->texto
                                  : ocorrencia->texto + mensagens::emMaisLinhas(ocorrencia->mais)));
    }
}

void AvisosDoArquivo::nota(Tipo tipo, std::int64_t linha, const LinhaDeCandidato& campos) {
    if (!ve(tipo, linha)) return;
    std::string& texto = ocorrencias[tipo].texto;
    switch (tipo) {
        case cabecalhoComoCandidato:
            texto = mensagens::cabecalhoPareceCandidato();
            break;
        case eleitosForaDoInicio:
            texto = mensagens::eleitosForaDoInicio(eleitos);
            break;
        case pontosNosVotos:
            texto = mensagens::pontosNosVotos(campos.campoDosVotos, campos.votos);
            break;
        case nenhumEleito:
            texto = mensagens::nenhumEleito(marcaDoPrimeiro);
            break;
        case asteriscoQueNaoElege:
            texto = mensagens::asteriscoQueNaoElege(campos.marca);
            break;
        case tracoQueNaoSepara:
            texto = mensagens::tracoQueNaoSepara(campos.campoDoPartido,
                                                 tracoNoCampo(campos.campoDoPartido));
            break;
        case barraQueNaoSepara: {
            const std::optional<std::string_view> membro = membroComBarra(*campos.textoDaColigacao);
            if (!membro) falhaInterna("AvisosDoArquivo::nota", "barra sem nome que a tenha");
            texto = mensagens::barraQueNaoSepara(*campos.textoDaColigacao, *membro);
            break;
        }
        case partidosParecidos:
        case tipos:
            falhaInterna("AvisosDoArquivo::nota", "tipo sem texto aqui");
    }
}

bool AvisosDoArquivo::ve(Tipo tipo, std::int64_t linha) {
    Ocorrencia& ocorrencia = ocorrencias[tipo];
    if (ocorrencia.linha == 0) {
        ocorrencia.linha = ocorrencia.ultima = linha;
        return true;
    }
    if (linha != ocorrencia.ultima) ++ocorrencia.mais;
    ocorrencia.ultima = linha;
    return false;
}

}  // namespace apurix
