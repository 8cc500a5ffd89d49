// Tests of the descending sort: keys of any sign and range, ties, and lists of every length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "plataforma/Ordenacao.hpp"

namespace apurix {
namespace {

struct Registro {
    std::int64_t chave;
    int lugar;  // its place before the sort
};

// Sorts records with these keys and gives the records in their new order. The sort that also
// moves a figure of each record is checked against the records it gives: the keys it leaves and
// the figures, each record's place, must be those of the same records.
std::vector<Registro> ordenados(const std::vector<std::int64_t>& chaves) {
    std::vector<Registro> registros;
    std::vector<std::int64_t> lugares;
    for (std::size_t k = 0; k < chaves.size(); ++k) {
        registros.push_back({chaves[k], static_cast<int>(k)});
        lugares.push_back(static_cast<std::int64_t>(k));
    }
    std::vector<Registro*> lista;
    for (Registro& registro : registros) lista.push_back(&registro);
    std::vector<Registro*> comFiguras = lista;
    ordenaDecrescente(lista, chaves);
    std::vector<std::int64_t> chavesDepois = chaves;
    ordenaDecrescente(comFiguras, chavesDepois, lugares);
    std::vector<Registro> resultado;
    for (std::size_t k = 0; k < lista.size(); ++k) {
        resultado.push_back(*lista[k]);
        EXPECT_EQ(lista[k], comFiguras[k]) << k;
        EXPECT_EQ(lista[k]->chave, chavesDepois[k]) << k;
        EXPECT_EQ(lista[k]->lugar, lugares[k]) << k;
    }
    return resultado;
}

// The order a stable sort by descending key gives.
std::vector<Registro> esperado(const std::vector<std::int64_t>& chaves) {
    std::vector<Registro> registros;
    for (std::size_t k = 0; k < chaves.size(); ++k) {
        registros.push_back({chaves[k], static_cast<int>(k)});
    }
    std::stable_sort(registros.begin(), registros.end(),
                     [](const Registro& a, const Registro& b) { return a.chave > b.chave; });
    return registros;
}

bool operator==(const Registro& a, const Registro& b) {
    return a.chave == b.chave && a.lugar == b.lugar;
}

TEST(Ordenacao, DecrescenteComEmpatesNaOrdemDaLista) {
    constexpr std::int64_t menor = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t maior = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::vector<std::int64_t>> casos = {
        {},
        {7},
        {3, 3, 3},
        {1, 2, 3, 4},
        {512, 98, 101, 98, 512},
        {-5, 0, -1, 7, -5},
        {maior, menor, 0, maior},       // keys that span the whole range
        {menor, menor + 1, menor},      // the lowest keys
        {0, 1'000'000'000'000, 0, 42},  // a span of forty bits
    };
    for (const std::vector<std::int64_t>& chaves : casos) {
        EXPECT_EQ(esperado(chaves), ordenados(chaves))
            << "chaves: " << testing::PrintToString(chaves);
    }
}

TEST(Ordenacao, ListasLongasComChavesEmMuitasPassadas) {
    std::mt19937_64 sorteio(7);
    for (const std::int64_t amplitude :
         {std::int64_t{40}, std::int64_t{1} << 30, std::int64_t{1} << 50}) {
        std::vector<std::int64_t> chaves(20'000);
        for (std::int64_t& chave : chaves) {
            chave = static_cast<std::int64_t>(sorteio() % static_cast<std::uint64_t>(amplitude)) -
                    amplitude / 2;
        }
        EXPECT_EQ(esperado(chaves), ordenados(chaves)) << "amplitude: " << amplitude;
    }
}

TEST(Ordenacao, PorContagemDaOsLugaresDeUmaOrdenacaoEstavel) {
    constexpr std::int64_t menor = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t maior = std::numeric_limits<std::int64_t>::max();
    struct Caso {
        std::size_t n;
        std::int64_t base;        // the least key a draw may give
        std::uint64_t amplitude;  // the keys are drawn in [base, base + amplitude]
    };
    const Caso casos[] = {
        {1, 5, 0},
        {1000, -3, 2},          // ties everywhere, keys of both signs
        {1000, 0, 999},         // as many values as elements, the most that are counted
        {500, maior - 10, 10},  // at the top of the range
        {500, menor, 10},       // at the bottom
    };
    std::mt19937_64 sorteio(22);
    for (const Caso& caso : casos) {
        std::vector<std::int64_t> chaves(caso.n);
        for (std::int64_t& chave : chaves) {
            chave = static_cast<std::int64_t>(static_cast<std::uint64_t>(caso.base) +
                                              sorteio() % (caso.amplitude + 1));
        }
        const auto [menorChave, maiorChave] = std::minmax_element(chaves.begin(), chaves.end());
        std::vector<std::size_t> lugares(caso.n, caso.n);
        std::vector<std::size_t> visitados;
        const bool contados = ordenaPorContagem(
            caso.n, *menorChave, *maiorChave, [&chaves](std::size_t k) { return chaves[k]; },
            [&](std::size_t k, std::size_t lugar) {
                visitados.push_back(k);
                lugares[k] = lugar;
            });
        ASSERT_TRUE(contados) << "n: " << caso.n << ", base: " << caso.base;
        // Each element once, in list order, at the place a stable sort gives it.
        std::vector<std::size_t> ordem(caso.n);
        for (std::size_t k = 0; k < caso.n; ++k) ordem[k] = k;
        EXPECT_EQ(ordem, visitados) << "n: " << caso.n << ", base: " << caso.base;
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&chaves](std::size_t a, std::size_t b) { return chaves[a] > chaves[b]; });
        std::vector<std::size_t> esperados(caso.n);
        for (std::size_t lugar = 0; lugar < caso.n; ++lugar) esperados[ordem[lugar]] = lugar;
        EXPECT_EQ(esperados, lugares) << "n: " << caso.n << ", base: " << caso.base;
    }
}

TEST(Ordenacao, PorContagemRecusaChavesDeMaisValoresQueElementos) {
    // Keys of one value more than there are elements, and no elements: nothing placed.
    bool colocou = false;
    EXPECT_FALSE(ordenaPorContagem(
        4, -2, 2, [](std::size_t k) { return static_cast<std::int64_t>(k) - 2; },
        [&colocou](std::size_t, std::size_t) { colocou = true; }));
    EXPECT_FALSE(colocou);
    EXPECT_TRUE(ordenaPorContagem(
        0, 0, 0, [](std::size_t) { return std::int64_t{0}; },
        [&colocou](std::size_t, std::size_t) { colocou = true; }));
    EXPECT_FALSE(colocou);
}

TEST(Ordenacao, ContagemPorValorDaOsLugaresDeUmaOrdenacaoEstavel) {
    struct Caso {
        std::size_t n;
        std::uint64_t amplitude;  // the keys are drawn in [0, amplitude)
        std::size_t limite;
    };
    const Caso casos[] = {
        {1, 1, 1},
        {40, 1, 40},           // one value alone
        {1000, 7, 1000},       // ties everywhere, fewer places than the places asked ahead
        {1000, 1000, 1000},    // every value up to the bound
        {5000, 300, 100'000},  // a bound far above the keys
    };
    std::mt19937_64 sorteio(5);
    for (const Caso& caso : casos) {
        std::vector<std::int64_t> chaves(caso.n);
        ContagemPorValor contagem(caso.limite);
        for (std::int64_t& chave : chaves) {
            chave = static_cast<std::int64_t>(sorteio() % caso.amplitude);
            ASSERT_TRUE(contagem.conta(chave)) << "n: " << caso.n;
        }
        ASSERT_TRUE(contagem.completa()) << "n: " << caso.n;
        const auto [menor, maior] = std::minmax_element(chaves.begin(), chaves.end());
        std::vector<std::size_t> lugares(caso.n, caso.n);
        std::vector<std::size_t> visitados;
        std::vector<bool> antecipados(caso.n);
        contagem.coloca(
            caso.n, *menor, *maior, [&chaves](std::size_t k) { return chaves[k]; },
            [&antecipados](std::size_t lugar) { antecipados.at(lugar) = true; },
            [&](std::size_t k, std::size_t lugar) {
                visitados.push_back(k);
                lugares[k] = lugar;
                // Each place is asked for before it is given.
                EXPECT_TRUE(antecipados.at(lugar)) << "n: " << caso.n << ", lugar " << lugar;
            });
        std::vector<std::size_t> ordem(caso.n);
        for (std::size_t k = 0; k < caso.n; ++k) ordem[k] = k;
        EXPECT_EQ(ordem, visitados) << "n: " << caso.n;
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&chaves](std::size_t a, std::size_t b) { return chaves[a] > chaves[b]; });
        std::vector<std::size_t> esperados(caso.n);
        for (std::size_t lugar = 0; lugar < caso.n; ++lugar) esperados[ordem[lugar]] = lugar;
        EXPECT_EQ(esperados, lugares) << "n: " << caso.n;
    }
}

TEST(Ordenacao, ContagemPorValorDesisteDeUmaChaveForaDoLimite) {
    // A key below 0 or at the bound ends the count wherever it comes, and nothing after it is
    // counted; a bound of 0 or past 32 bits counts nothing at all.
    struct Caso {
        std::size_t limite;
        std::vector<std::int64_t> chaves;
        std::size_t contadas;  // the keys counted before the count gives up
    };
    constexpr std::int64_t menor = std::numeric_limits<std::int64_t>::min();
    const Caso casos[] = {
        {10, {3, 9, 10, 2}, 2},
        {10, {-1, 3}, 0},
        {10, {4, 5, menor}, 2},
        {10, {std::numeric_limits<std::int64_t>::max()}, 0},
        {0, {0}, 0},
        {std::size_t{UINT32_MAX} + 1, {0}, 0},
    };
    for (const Caso& caso : casos) {
        ContagemPorValor contagem(caso.limite);
        std::size_t contadas = 0;
        while (contadas < caso.chaves.size() && contagem.conta(caso.chaves[contadas])) ++contadas;
        EXPECT_EQ(caso.contadas, contadas) << testing::PrintToString(caso.chaves);
        EXPECT_FALSE(contagem.completa()) << testing::PrintToString(caso.chaves);
        EXPECT_FALSE(contagem.conta(0)) << testing::PrintToString(caso.chaves);
    }
    EXPECT_FALSE(ContagemPorValor().completa());
    // A count moved away leaves nothing to count where it was.
    ContagemPorValor movida(10);
    const ContagemPorValor nova(std::move(movida));
    EXPECT_TRUE(nova.completa());
    EXPECT_FALSE(movida.completa());  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(movida.conta(0));    // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace apurix
