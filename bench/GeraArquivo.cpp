#include "bench/GeraArquivo.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plataforma/Falha.hpp"

namespace apurix::bench {
namespace {

// A small generator of our own: the standard distributions may differ between libraries, and
// the same seed must give the same file everywhere.
class Sorteio {
  public:
    explicit Sorteio(std::uint64_t semente) : estado(semente) {}

    std::uint64_t proximo() {
        std::uint64_t z = (estado += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    std::int64_t ate(std::int64_t limite) {
        return static_cast<std::int64_t>(proximo() % static_cast<std::uint64_t>(limite));
    }

    template <typename Tabela>
    const auto& um(const Tabela& tabela) {
        return tabela[static_cast<std::size_t>(ate(static_cast<std::int64_t>(tabela.size())))];
    }

  private:
    std::uint64_t estado;
};

constexpr std::array<std::string_view, 40> prenomes = {
    "MARIA",     "JOSÉ",    "ANTÔNIO",  "JOÃO",     "FRANCISCO", "ANA",     "LUIZ",
    "PAULO",     "CARLOS",  "MANOEL",   "PEDRO",    "FRANCISCA", "MARCOS",  "RAIMUNDO",
    "SEBASTIÃO", "ANTÔNIA", "MARCELO",  "JORGE",    "MÁRCIA",    "GERALDO", "ADRIANA",
    "SANDRA",    "LUÍS",    "FERNANDO", "FÁBIO",    "ROBERTO",   "MÁRCIO",  "EDSON",
    "ANDRÉ",     "SÉRGIO",  "JOSEFA",   "PATRÍCIA", "DÉBORA",    "CLÁUDIO", "CONCEIÇÃO",
    "LÚCIA",     "INÊS",    "ÂNGELA",   "GLÓRIA",   "VITÓRIA"};
constexpr std::array<std::string_view, 24> sobrenomes = {
    "DA SILVA",    "DOS SANTOS", "DE OLIVEIRA", "DE SOUZA",  "RODRIGUES",    "FERREIRA",
    "ALVES",       "PEREIRA",    "LIMA",        "GOMES",     "DA CONCEIÇÃO", "RIBEIRO",
    "CARVALHO",    "ARAÚJO",     "MONTEIRO",    "GONÇALVES", "DE JESUS",     "BARBOSA",
    "DE ASSUNÇÃO", "BRANDÃO",    "FALCÃO",      "LEÃO",      "DAMIÃO",       "ROMÃO"};
constexpr std::array<std::string_view, 6> apelidos = {"",         "",          "",
                                                      " DO POVO", " DA SAÚDE", " PROFESSOR"};

// 35 parties in coalitions of one to five; every line of a party carries the same field.
std::vector<std::string> camposDePartido() {
    const std::array<int, 11> tamanhos = {5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 2};
    std::vector<std::string> siglas;
    for (int p = 0; p < 35; ++p) {
        std::string sigla = "P";
        sigla += static_cast<char>('A' + p % 26);
        sigla += static_cast<char>('K' + p / 26);
        if (p % 5 == 0) sigla += "B";
        siglas.push_back(sigla);
    }
    std::vector<std::string> campos;
    std::size_t proxima = 0;
    for (int tamanho : tamanhos) {
        std::string texto;
        for (int k = 0; k < tamanho; ++k) {
            if (k > 0) texto += " / ";
            texto += siglas[proxima + static_cast<std::size_t>(k)];
        }
        for (int k = 0; k < tamanho; ++k) {
            std::string campo = siglas[proxima + static_cast<std::size_t>(k)];
            campo += " - ";
            campo += texto;
            campos.push_back(campo);
        }
        proxima += static_cast<std::size_t>(tamanho);
    }
    // The last parties run alone.
    for (; proxima < siglas.size(); ++proxima) campos.push_back(siglas[proxima]);
    return campos;
}

std::string decomposto(std::string_view texto) {
    UErrorCode estado = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(estado);
    std::string saida;
    if (U_SUCCESS(estado)) {
        nfd->normalize(icu::UnicodeString::fromUTF8(texto), estado).toUTF8String(saida);
    }
    if (U_FAILURE(estado)) falhaInterna("decomposto", u_errorName(estado));
    return saida;
}

// Votes as official files write them, with "." between groups of three digits.
std::string milhares(std::int64_t votos) {
    const std::string digitos = std::to_string(votos);
    std::string agrupado;
    for (std::size_t k = 0; k < digitos.size(); ++k) {
        if (k > 0 && (digitos.size() - k) % 3 == 0) agrupado += '.';
        agrupado += digitos[k];
    }
    return agrupado;
}

std::string nome(Sorteio& sorteio) {
    std::string texto(sorteio.um(prenomes));
    texto += ' ';
    texto += sorteio.um(sobrenomes);
    if (sorteio.ate(3) == 0) {
        texto += ' ';
        texto += sorteio.um(sobrenomes);
    }
    texto += sorteio.um(apelidos);
    // A few percent of the names arrive decomposed, as some systems export them.
    return sorteio.ate(100) < 3 ? decomposto(texto) : texto;
}

// Votes of a real election: few candidates with many, a long tail with few. Some who were not
// elected outpoll some who were, as the proportional rule allows.
std::int64_t votosNormais(Sorteio& sorteio, bool eleito) {
    if (eleito) return 300 + sorteio.ate(4'000) * (1 + sorteio.ate(40));
    const std::int64_t faixa = sorteio.ate(100);
    if (faixa < 70) return sorteio.ate(300);
    if (faixa < 97) return sorteio.ate(3'000);
    return sorteio.ate(60'000);
}

// A few dozen values only, so ties abound; the total passes 2^32.
std::int64_t votosAdversarios(Sorteio& sorteio) {
    static constexpr std::array<std::int64_t, 36> valores = {
        0,      1,      2,      7,      13,     50,     99,     100,    512,
        999,    1'000,  1'001,  4'096,  9'999,  10'000, 12'345, 20'000, 25'000,
        30'000, 33'333, 40'000, 45'454, 50'000, 55'555, 60'000, 65'536, 70'000,
        75'000, 80'000, 85'000, 88'888, 90'000, 95'000, 99'000, 99'999, 100'000};
    return sorteio.um(valores);
}

// The inverse of an odd number modulo 2^64, by Newton's steps.
constexpr std::uint64_t inversoModular(std::uint64_t impar) {
    std::uint64_t x = impar;  // right in 3 bits; each step doubles them
    for (int k = 0; k < 5; ++k) x *= 2 - impar * x;
    return x;
}

// Names of 16 ASCII bytes that all have one hash under the standard library's unseeded string
// hash (libstdc++'s 64-bit murmur mix, which a table of names once used): every step of its mix
// can be undone, so for any first 8 bytes the last 8 that lead to a chosen state are computed,
// and kept when they are printable and hold no separator of the format.
class NomesColididos {
  public:
    std::string proximo() {
        for (;;) {
            const std::uint64_t primeiro = blocoDoContador(contador++);
            const std::uint64_t estado = (inicial ^ mistura(primeiro)) * mul;
            const std::uint64_t segundo = desmistura((alvo * mulInverso) ^ estado);
            if (!imprimivel(segundo)) continue;
            std::string nome(16, ' ');
            std::memcpy(nome.data(), &primeiro, 8);
            std::memcpy(nome.data() + 8, &segundo, 8);
            // The library at hand is the one whose hash is undone: the names must really collide.
            const std::size_t hash = std::hash<std::string_view>{}(nome);
            if (hashComum == 0) hashComum = hash;
            if (hash != hashComum) falhaInterna("NomesColididos", "os nomes não colidem");
            return nome;
        }
    }

  private:
    static constexpr std::uint64_t mul = 0xc6a4a7935bd1e995;
    static constexpr std::uint64_t semente = 0xc70f6907;
    static constexpr std::uint64_t inicial = semente ^ (16 * mul);
    static constexpr std::uint64_t alvo = 0x0123456789abcdef;

    static constexpr std::uint64_t mulInverso = inversoModular(mul);

    static std::uint64_t desloca(std::uint64_t v) { return v ^ (v >> 47); }  // its own inverse
    static std::uint64_t mistura(std::uint64_t bloco) { return desloca(bloco * mul) * mul; }
    static std::uint64_t desmistura(std::uint64_t v) {
        return desloca(v * mulInverso) * mulInverso;
    }

    static bool aceitavel(unsigned char c) {
        return c > 0x20 && c < 0x7f && c != ';' && c != '-' && c != '"';
    }
    static bool imprimivel(std::uint64_t bloco) {
        for (int k = 0; k < 8; ++k) {
            if (!aceitavel(static_cast<unsigned char>(bloco >> (8 * k)))) return false;
        }
        return true;
    }
    // The counter written in letters, eight of them: a different first half for each try.
    static std::uint64_t blocoDoContador(std::uint64_t n) {
        std::uint64_t bloco = 0;
        for (int k = 0; k < 8; ++k, n /= 26) bloco |= std::uint64_t{'A' + n % 26} << (8 * k);
        return bloco;
    }

    std::uint64_t contador = 0;
    std::size_t hashComum = 0;
};

}  // namespace

std::optional<Forma> formaChamada(std::string_view nomeDaForma) {
    for (const Forma& forma : formas) {
        if (forma.nome == nomeDaForma) return forma;
    }
    return std::nullopt;
}

void geraArquivo(std::ostream& saida, const Forma& forma, std::uint64_t semente) {
    Sorteio sorteio(semente);
    const std::vector<std::string> partidos = camposDePartido();
    NomesColididos colididos;
    saida << "ordem;número;nome;partido;votos;% válidos\n";
    std::string linha;
    for (std::int64_t k = 0; k < forma.candidatos; ++k) {
        const bool eleito = k < forma.eleitos;
        linha.clear();
        if (eleito) linha += '*';
        linha += std::to_string(k + 1);
        linha += ';';
        linha += std::to_string(10'000 + sorteio.ate(90'000));
        linha += ';';
        linha += nome(sorteio);
        linha += ';';
        std::int64_t votos = 0;
        if (forma.tipo == Tipo::colisoes) {
            linha += colididos.proximo();
            votos = votosNormais(sorteio, eleito);
        } else if (forma.tipo == Tipo::adversaria) {
            // Its own party, in its own coalition with a partner that never runs.
            // Appended piece by piece: g++ 12 gives a false -Wrestrict on `"P" + std::string`.
            const std::string numero = std::to_string(k);
            linha += 'P';
            linha += numero;
            linha += " - P";
            linha += numero;
            linha += " / Q";
            linha += numero;
            votos = votosAdversarios(sorteio);
        } else {
            linha += sorteio.um(partidos);
            votos = votosNormais(sorteio, eleito);
        }
        linha += ';';
        linha += milhares(votos);
        linha += ";0,";
        linha += std::to_string(sorteio.ate(100));
        linha += "%\n";
        saida << linha;
    }
}

}  // namespace apurix::bench
