// Tests of the platform's machinery for long lists and large files: the index by text, the
// console's lines and the file mapped.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "plataforma/Console.hpp"
#include "plataforma/Descritor.hpp"
#include "plataforma/Mapeamento.hpp"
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
    // The first entries' places, taken before the slots double eleven times and the entries fill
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

// Standard output sent to a file for the length of the test.
class SaidaCapturada {
  public:
    SaidaCapturada() : arquivo(std::tmpfile()), original(::dup(STDOUT_FILENO)) {
        ::dup2(::fileno(arquivo), STDOUT_FILENO);
    }
    ~SaidaCapturada() {
        ::dup2(original, STDOUT_FILENO);
        ::close(original);
        std::fclose(arquivo);
    }

    std::string texto() {
        console::descarrega();
        std::string lido;
        std::rewind(arquivo);
        char pedaco[65536];
        for (std::size_t n; (n = std::fread(pedaco, 1, sizeof pedaco, arquivo)) > 0;) {
            lido.append(pedaco, n);
        }
        return lido;
    }

  private:
    std::FILE* arquivo;
    int original;
};

TEST(Console, LinhasSaemEmOrdemMesmoAsMaioresQueUmBloco) {
    // A line longer than the console's block goes out on its own, between the queued ones; the
    // lines made in place in the queue, every third one, go out in their turn too.
    const std::string longa(100000, 'x');
    std::string esperado;
    SaidaCapturada saida;
    for (std::size_t k = 0; k < 20000; ++k) {
        std::string texto = "linha " + std::to_string(k);
        if (k % 5000 == 1 || k % 5000 == 3) texto += longa;
        esperado += texto + "\n";
        if (k % 3 == 0) {
            console::saida().acrescenta([&texto](Destino& linha) { linha.acrescenta(texto); });
        } else {
            console::saida().acrescenta(texto);
        }
    }
    // Compared whole, but reported by the first byte that differs: the texts are long.
    const std::string obtido = saida.texto();
    const auto diferenca =
        std::mismatch(esperado.begin(), esperado.end(), obtido.begin(), obtido.end());
    EXPECT_TRUE(esperado == obtido)
        << "difere no byte " << (diferenca.first - esperado.begin()) << " de " << esperado.size()
        << ", com " << obtido.size() << " escritos";
}

// A file of `paginas` pages of one letter each, open in memory.
Descritor arquivoDePaginas(std::size_t paginas) {
    Descritor arquivo(::memfd_create("mapeado", MFD_CLOEXEC));
    for (std::size_t k = 0; k < paginas; ++k) {
        const std::string pagina(4096, static_cast<char>('a' + k));
        EXPECT_EQ(4096, ::write(arquivo.get(), pagina.data(), pagina.size()));
    }
    return arquivo;
}

// A page lost to a file that shrank ends the run with the mapping's line.
TEST(Mapeamento, PaginaPerdidaParaARodadaComALinhaDoMapeamento) {
    const Descritor arquivo = arquivoDePaginas(4);
    const Mapeamento mapeamento(arquivo.get(), 4 * 4096, "apurix: mudou\n");
    ASSERT_TRUE(mapeamento.mapeado());
    const std::string_view texto = mapeamento.texto();
    EXPECT_EQ(std::string(4096, 'c'), texto.substr(2 * 4096, 4096));
    ASSERT_EQ(0, ::ftruncate(arquivo.get(), 4096));
    EXPECT_EQ(std::string(4096, 'a'), texto.substr(0, 4096));
    EXPECT_EXIT((void)*static_cast<const volatile char*>(&texto[2 * 4096]),
                testing::ExitedWithCode(1), "^apurix: mudou\n$");
}

// A signal that no lost page raised gets the handling it had before the first mapping.
TEST(Mapeamento, OutroSinalTemOTratamentoDeAntes) {
    const Descritor arquivo = arquivoDePaginas(1);
    const auto sinalDeOutro = [&arquivo] {
        struct sigaction antes {};
        antes.sa_handler = [](int) { ::_exit(7); };
        ::sigaction(SIGBUS, &antes, nullptr);
        const Mapeamento mapeamento(arquivo.get(), 4096, "apurix: mudou\n");
        std::raise(SIGBUS);
    };
    EXPECT_EXIT(sinalDeOutro(), testing::ExitedWithCode(7), "");
}

TEST(Mapeamento, ArquivoVazioNaoEMapeado) {
    const Descritor arquivo = arquivoDePaginas(0);
    EXPECT_FALSE(Mapeamento(arquivo.get(), 0, "").mapeado());
}

}  // namespace
}  // namespace apurix
