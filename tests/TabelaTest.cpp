// Tests of the index by text: every key finds its entry, and entries never move; of the blocks
// its entries lie in; and of the hash that places the keys and the comparison that tells them
// apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plataforma/Blocos.hpp"
#include "plataforma/Espalhamento.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Tabela.hpp"

namespace apurix {
namespace {

// "P" and the number; built piece by piece, as g++ 12 gives a false -Wrestrict on
// `"P" + std::string`.
std::string chave(int numero) {
    std::string texto = "P";
    texto += std::to_string(numero);
    return texto;
}

TEST(Tabela, ReservaComEntradasJaDentro) {
    // Slots reserved after some entries are in place those again; the entries added later find
    // their own, and every key its entry.
    std::vector<std::string> chaves;
    for (int k = 0; k < 30000; ++k) chaves.push_back(chave(k));
    Tabela<int> tabela;
    bool nova = false;
    for (int k = 0; k < 1000; ++k)
        tabela.obtem(chaves[static_cast<std::size_t>(k)], nova).valor = k;
    tabela.reserva(chaves.size());
    for (int k = 1000; k < 30000; ++k) {
        tabela.obtem(chaves[static_cast<std::size_t>(k)], nova).valor = k;
        EXPECT_TRUE(nova) << k;
    }
    for (int k = 0; k < 30000; ++k) {
        EXPECT_EQ(k, tabela.obtem(chave(k), nova).valor) << k;
        EXPECT_FALSE(nova) << k;
    }
}

TEST(Tabela, AchaCadaChaveAcrescentadaENenhumaOutra) {
    // Enough keys for the entries to fill several blocks and the slots to grow many times.
    std::vector<std::string> chaves;
    for (int k = 0; k < 20000; ++k) chaves.push_back(chave(k));
    Tabela<int> tabela;
    for (int k = 0; k < 20000; ++k) {
        bool nova = false;
        tabela.obtem(chaves[static_cast<std::size_t>(k)], nova).valor = k;
        EXPECT_TRUE(nova) << k;
        // Asked again, the same entry, not a new one.
        EXPECT_EQ(k, tabela.obtem(chave(k), nova).valor);
        EXPECT_FALSE(nova) << k;
    }
    for (int k = 0; k < 20000; ++k) {
        bool nova = true;
        const auto& entrada = tabela.obtem(chave(k), nova);
        EXPECT_FALSE(nova) << k;
        EXPECT_EQ(k, entrada.valor);
        EXPECT_EQ(chaves[static_cast<std::size_t>(k)].data(), entrada.chave.data());
    }
    for (const std::string_view outra : {"P20000", "p1", ""}) {
        bool nova = false;
        EXPECT_EQ(0, tabela.obtem(outra, nova).valor) << outra;
        EXPECT_TRUE(nova) << outra;
    }
}

TEST(Tabela, EntradasNuncaSeMovem) {
    // The first entries' places, taken before the slots grow six times and the entries fill
    // ten blocks: each place still holds its entry, and a new search finds the entry there.
    std::vector<std::string> chaves;
    for (int k = 0; k < 50000; ++k) chaves.push_back(chave(k));
    Tabela<int> tabela;
    std::vector<const Tabela<int>::Entrada*> primeiras;
    bool nova = false;
    for (std::size_t k = 0; k < chaves.size(); ++k) {
        auto& entrada = tabela.obtem(chaves[k], nova);
        entrada.valor = static_cast<int>(k);
        if (k < 100) primeiras.push_back(&entrada);
    }
    for (std::size_t k = 0; k < primeiras.size(); ++k) {
        EXPECT_EQ(chaves[k].data(), primeiras[k]->chave.data()) << k;
        EXPECT_EQ(static_cast<int>(k), primeiras[k]->valor) << k;
        EXPECT_EQ(primeiras[k], &tabela.obtem(chaves[k], nova)) << k;
    }
}

// Values appended across many blocks keep their numbers and their places: each is read back
// by its number where it was first written, and a walk gives them all in order.
TEST(Blocos, CadaValorNoSeuNumeroENoSeuLugar) {
    Blocos<std::uint64_t> blocos;
    std::vector<const std::uint64_t*> lugares;
    for (std::uint64_t k = 0; k < 100000; ++k) {
        std::uint64_t& valor = blocos.acrescenta();
        EXPECT_EQ(0U, valor) << k;
        valor = 3 * k + 1;
        lugares.push_back(&valor);
    }
    ASSERT_EQ(100000U, blocos.quantos());
    for (std::size_t k = 0; k < lugares.size(); ++k) {
        EXPECT_EQ(lugares[k], &blocos[k]) << k;
        EXPECT_EQ(3 * k + 1, blocos[k]) << k;
    }
    std::uint64_t esperado = 1;
    blocos.paraCada([&esperado](std::uint64_t valor) {
        EXPECT_EQ(esperado, valor);
        esperado += 3;
    });
    EXPECT_EQ(300001U, esperado);
}

// Every byte of a text, and none beyond it, goes into its hash, at each place of every length
// that the reads of several bytes cut differently: texts of one length that differ in one byte
// never share a hash, and a text's hash is the same wherever it lies, whatever bytes surround it.
TEST(Espalhamento, CadaByteDoTextoENenhumOutro) {
    for (std::size_t tamanho = 0; tamanho <= 40; ++tamanho) {
        std::string texto;
        for (std::size_t i = 0; i < tamanho; ++i) texto += static_cast<char>(0x41 + 37 * i);
        const std::uint64_t original = espalha(texto);
        for (std::size_t lugar = 0; lugar < tamanho; ++lugar) {
            for (const char outro : {'\0', '\xFF', static_cast<char>(texto[lugar] ^ 1)}) {
                if (outro == texto[lugar]) continue;
                std::string mudado = texto;
                mudado[lugar] = outro;
                EXPECT_NE(original, espalha(mudado)) << tamanho << " " << lugar << " " << +outro;
            }
        }
        for (const char emVolta : {'\0', '\xFF'}) {
            for (std::size_t desvio = 0; desvio < 8; ++desvio) {
                std::string espaco(desvio + tamanho + 8, emVolta);
                espaco.replace(desvio, tamanho, texto);
                EXPECT_EQ(original, espalha(std::string_view(espaco).substr(desvio, tamanho)))
                    << tamanho << " " << desvio << " " << +emVolta;
            }
        }
    }
}

// Keys are compared by loads that overlap in short texts and a word at a time up to 64 bytes: a
// byte that differs at any place of any length is seen, and so is a text one byte longer.
TEST(Tabela, MesmoTextoVeCadaByte) {
    for (std::size_t tamanho = 0; tamanho <= 72; ++tamanho) {
        std::string texto;
        for (std::size_t i = 0; i < tamanho; ++i) texto += static_cast<char>('a' + i);
        const std::string copia = texto;
        EXPECT_TRUE(mesmoTexto(texto, copia)) << tamanho;
        EXPECT_FALSE(mesmoTexto(texto, copia + "x")) << tamanho;
        for (std::size_t lugar = 0; lugar < tamanho; ++lugar) {
            std::string mudado = texto;
            mudado[lugar] = 'Z';
            EXPECT_FALSE(mesmoTexto(texto, mudado)) << tamanho << " " << lugar;
        }
    }
}

}  // namespace
}  // namespace apurix
