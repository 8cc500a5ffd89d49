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

// Sorts records with these keys and gives the records in their new order.
std::vector<Registro> ordenados(const std::vector<std::int64_t>& chaves) {
    std::vector<Registro> registros;
    for (std::size_t k = 0; k < chaves.size(); ++k) {
        registros.push_back({chaves[k], static_cast<int>(k)});
    }
    std::vector<Registro*> lista;
    for (Registro& registro : registros) lista.push_back(&registro);
    ordenaDecrescente(lista, chaves);
    std::vector<Registro> resultado;
    for (const Registro* registro : lista) resultado.push_back(*registro);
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

}  // namespace
}  // namespace apurix
