#include "driver/Comparacao.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "driver/Antecipacao.hpp"
#include "plataforma/Espalhamento.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// A form's marks: which groups hold a candidate of a name of that form.
constexpr std::uint8_t noPrimeiro = 1;
constexpr std::uint8_t noSegundo = 2;
constexpr std::uint8_t emAmbosOsGrupos = noPrimeiro | noSegundo;

std::uint64_t palavra(const char* bytes) {
    std::uint64_t lida;
    std::memcpy(&lida, bytes, sizeof lida);
    return lida;
}

// The hash of the index, keyed with words drawn for each comparison: a name of up to 64 bytes is
// read as its length and its bytes in pieces of 32 bits, its last bytes read as `finalDe` reads
// them, x_0 to x_m, and hashed as the upper half of (b + a_0 x_0 + ... + a_m x_m) modulo 2^64, a
// family where any two different names take independent values of 32 bits (multiply-shift over
// vectors), so the chance that two fall together is 2^-32 whatever names a file holds; its products
// are independent, where the polynomial hash's follow one another. Longer names take that one.
class EspalhamentoPorProdutos {
  public:
    EspalhamentoPorProdutos() {
        if (::getrandom(chaves.data(), sizeof chaves, GRND_NONBLOCK) !=
            static_cast<ssize_t>(sizeof chaves)) {
            // From the run's own keyed hash, which no file can foresee either.
            for (std::size_t k = 0; k < chaves.size(); ++k) {
                const char numero = static_cast<char>(k);
                chaves[k] = espalha({&numero, 1}) * 0x9e3779b97f4a7c15 + k;
            }
        }
    }

    // The hash, in both halves of the word for a short name: the slots take their places from
    // the lower, their fragments from the upper.
    std::uint64_t operator()(std::string_view texto) const {
        const char* const dados = texto.data();
        const std::size_t n = texto.size();
        if (n > maisBytes) return espalha(texto);
        std::uint64_t soma = chaves[0] + chaves[1] * n;
        std::size_t i = 0;
        std::size_t chave = 2;
        for (; i + 8 <= n; i += 8, chave += 2) {
            const std::uint64_t lida = palavra(dados + i);
            soma += chaves[chave] * (lida & 0xffffffff) + chaves[chave + 1] * (lida >> 32);
        }
        if (i < n) {
            const std::uint64_t ultima = finalDe(dados, n, n - i);
            soma += chaves[chave] * (ultima & 0xffffffff) + chaves[chave + 1] * (ultima >> 32);
        }
        const std::uint64_t valor = soma >> 32;
        return valor | valor << 32;
    }

  private:
    static constexpr std::size_t maisBytes = 64;
    // b, then a_0 for the length and a pair for each 8 bytes.
    std::array<std::uint64_t, 2 + maisBytes / 4> chaves{};
};

// The names of both groups by their spelling, each numbered as it comes: a spelling in NFC is
// its own form, one not in NFC points at its form's number, and a form not spelled so is a text
// of the index's own. A name met again is neither checked for its form nor normalised again.
//
// Open addressing over slots of 32 bits, each the number of an entry, counted from 1, under the
// upper bits of its hash: the texts are read only where those bits agree, and the slots of a
// national comparison, for its tens of thousands of different names, stay in the second-level
// cache. The hash is keyed for each comparison, so that no file can lengthen the walks.
class Nomes {
  public:
    // Room for `nomes` candidates' names, of which each is at most one spelling and one form.
    explicit Nomes(std::size_t nomes) {
        const auto bits = static_cast<unsigned>(std::bit_width(2 * nomes));
        numeros = bits >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << bits) - 1;
        // Names repeat: the slots start at one for every two candidates, and grow, if at all,
        // only for a file whose names are mostly different.
        std::size_t tamanho = 64;
        while (tamanho < nomes / 2) tamanho *= 2;
        lugares.assign(tamanho, 0);
        entradas.reserve(tamanho / 2);
        marcas.reserve(tamanho / 2);
    }

    // The hash that places `nome`, its first slot asked for from memory.
    std::uint64_t antecipa(std::string_view nome) const {
        const std::uint64_t espalhado = espalhamento(nome);
        __builtin_prefetch(&lugares[espalhado & (lugares.size() - 1)]);
        return espalhado;
    }

    // The number of the form of `nome`, whose hash `antecipa` gave.
    std::uint32_t formaDe(std::string_view nome, std::uint64_t espalhado) {
        bool nova = false;
        const std::uint32_t grafia = busca(nome, espalhado, nova);
        if (!nova) return entradas[grafia].forma;
        if (jaCanonica(nome)) return grafia;
        const std::string_view forma = formaCanonica(nome, normalizada);
        const std::uint32_t daForma = busca(forma, espalhamento(forma), nova);
        if (nova) {
            // The form was made in `normalizada`, which the next name reuses.
            const std::string& propria = formas.emplace_back(std::move(normalizada));
            entradas[daForma].texto = propria.data();
        }
        entradas[grafia].forma = entradas[daForma].forma;
        return entradas[grafia].forma;
    }

    // The marks of each form, by its number.
    std::vector<std::uint8_t> marcas;

  private:
    struct Entrada {
        const char* texto;
        std::uint32_t tamanho;
        std::uint32_t forma;  // the number of its form's entry, its own for a form
    };

    // The number of the entry of `texto`, or of a new one, its own form, in the first free slot
    // of its walk; `nova` says which.
    std::uint32_t busca(std::string_view texto, std::uint64_t espalhado, bool& nova) {
        if (entradas.size() >= 3 * lugares.size() / 4) [[unlikely]]
            cresce();
        const std::uint32_t fragmento = static_cast<std::uint32_t>(espalhado >> 32) & ~numeros;
        const std::size_t mascara = lugares.size() - 1;
        std::size_t i = espalhado & mascara;
        for (;; i = (i + 1) & mascara) {
            const std::uint32_t lugar = lugares[i];
            if (lugar == 0) break;
            if ((lugar & ~numeros) != fragmento) continue;
            const std::uint32_t numero = (lugar & numeros) - 1;
            const Entrada& entrada = entradas[numero];
            if (mesmoTexto({entrada.texto, entrada.tamanho}, texto)) {
                nova = false;
                return numero;
            }
        }
        const auto numero = static_cast<std::uint32_t>(entradas.size());
        if (numero >= numeros || texto.size() > ~std::uint32_t{0}) {
            falhaInterna("Comparacao", "nomes demais");
        }
        entradas.push_back({texto.data(), static_cast<std::uint32_t>(texto.size()), numero});
        marcas.push_back(0);
        lugares[i] = fragmento | (numero + 1);
        nova = true;
        return numero;
    }

    // Twice the slots, the entries placed again by their texts' hashes.
    [[gnu::cold, gnu::noinline]] void cresce() {
        lugares.assign(2 * lugares.size(), 0);
        const std::size_t mascara = lugares.size() - 1;
        for (std::size_t numero = 0; numero < entradas.size(); ++numero) {
            const Entrada& entrada = entradas[numero];
            const std::uint64_t espalhado = espalhamento({entrada.texto, entrada.tamanho});
            std::size_t i = espalhado & mascara;
            while (lugares[i] != 0) i = (i + 1) & mascara;
            lugares[i] = (static_cast<std::uint32_t>(espalhado >> 32) & ~numeros) |
                         static_cast<std::uint32_t>(numero + 1);
        }
    }

    EspalhamentoPorProdutos espalhamento;
    std::vector<std::uint32_t> lugares;
    std::uint32_t numeros = 0;  // the low bits of a slot, which number its entry
    std::vector<Entrada> entradas;
    // The forms that differ from the names as written; the others are the names themselves.
    std::deque<std::string> formas;
    std::string normalizada;
};

// Walks the group, telling `faz` the place and the form's number of each candidate. Names are
// hashed a few candidates ahead, their slots asked for then: the misses of several lookups overlap
// instead of following one another.
template <typename Faz>
void percorre(Nomes& nomes, std::span<Candidato* const> grupo, Faz faz) {
    constexpr std::size_t adiante = 4;
    std::array<std::uint64_t, adiante> espalhados{};
    const std::size_t n = grupo.size();
    for (std::size_t k = 0; k < std::min(adiante, n); ++k) {
        espalhados[k] = nomes.antecipa(grupo[k]->getNome());
    }
    for (std::size_t k = 0; k < n; ++k) {
        antecipa(grupo, k, [](const Candidato& c) { return c.getNome().data(); });
        const std::uint64_t espalhado = espalhados[k % adiante];
        if (k + adiante < n)
            espalhados[k % adiante] = nomes.antecipa(grupo[k + adiante]->getNome());
        faz(k, nomes.formaDe(grupo[k]->getNome(), espalhado));
    }
}

}  // namespace

Comparacao::Comparacao(std::span<Candidato* const> primeiro, std::span<Candidato* const> segundo)
    : primeiro(primeiro), segundo(segundo) {
    // Who is in both groups, first: a candidate of the first group found at its ranking
    // position's place in the second. Its name is marked in both at once, and its place in the
    // second needs no lookup. Until the answers, 1 marks who is in both.
    ausentesDoPrimeiro.assign(primeiro.size(), 0);
    ausentesDoSegundo.assign(segundo.size(), 0);
    std::size_t emAmbos = 0;
    for (std::size_t k = 0; k < primeiro.size(); ++k) {
        const std::int64_t posicao = primeiro[k]->getPosicao();
        if (posicao < 1 || static_cast<std::uint64_t>(posicao) > segundo.size()) continue;
        const auto lugar = static_cast<std::size_t>(posicao - 1);
        if (segundo[lugar] != primeiro[k]) continue;
        ausentesDoPrimeiro[k] = 1;
        ausentesDoSegundo[lugar] = 1;
        ++emAmbos;
    }
    Nomes nomes(primeiro.size() + segundo.size());
    std::vector<std::uint32_t> formasDoPrimeiro(primeiro.size());
    percorre(nomes, primeiro, [&](std::size_t k, std::uint32_t forma) {
        nomes.marcas[forma] |= ausentesDoPrimeiro[k] != 0 ? emAmbosOsGrupos : noPrimeiro;
        formasDoPrimeiro[k] = forma;
    });
    // The first group's marks are all made: each candidate of the second has its answer as its
    // name is marked. Those in both groups, on a national file most of the second, are not
    // absent from the first: the walk takes the others alone, so that what it asks for ahead is
    // what it reads.
    std::vector<Candidato*> soNoSegundo;
    soNoSegundo.reserve(segundo.size() - emAmbos);
    for (std::size_t k = 0; k < segundo.size(); ++k) {
        if (ausentesDoSegundo[k] == 0) soNoSegundo.push_back(segundo[k]);
    }
    std::vector<std::uint8_t> respostas(soNoSegundo.size());
    percorre(nomes, soNoSegundo, [&](std::size_t j, std::uint32_t forma) {
        nomes.marcas[forma] |= noSegundo;
        respostas[j] = (nomes.marcas[forma] & noPrimeiro) == 0 ? 1 : 0;
    });
    for (std::size_t k = 0, j = 0; k < segundo.size(); ++k) {
        ausentesDoSegundo[k] = ausentesDoSegundo[k] == 0 ? respostas[j++] : 0;
    }
    for (std::size_t k = 0; k < primeiro.size(); ++k) {
        ausentesDoPrimeiro[k] = (nomes.marcas[formasDoPrimeiro[k]] & noSegundo) == 0 ? 1 : 0;
    }
}

}  // namespace apurix
