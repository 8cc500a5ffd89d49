// Tests of the console's lines: queued or made in place, short or longer than a block, they go
// out in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "plataforma/Console.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Texto.hpp"
#include "tests/kit/Redirecionamento.hpp"

namespace apurix {
namespace {

TEST(Console, LinhasSaemEmOrdemMesmoAsMaioresQueUmBloco) {
    // A line longer than the console's block goes out on its own, between the queued ones; the
    // lines made in place in the queue, every third one, go out in their turn too.
    const std::string longa(100000, 'x');
    std::string esperado;
    const Redirecionamento saida(STDOUT_FILENO, "");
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
    console::descarrega();
    const std::string obtido = saida.conteudo();
    const auto diferenca =
        std::mismatch(esperado.begin(), esperado.end(), obtido.begin(), obtido.end());
    EXPECT_TRUE(esperado == obtido)
        << "difere no byte " << (diferenca.first - esperado.begin()) << " de " << esperado.size()
        << ", com " << obtido.size() << " escritos";
}

TEST(Console, PedacosDeCadaTamanhoSaemInteiros) {
    // A short piece is copied by moves of its first and last bytes, sized by its length: every
    // length up to past the longest of those, each piece of bytes that all differ.
    std::string fonte;
    for (int k = 0; k < 40; ++k) fonte += static_cast<char>('0' + k);
    std::string esperado;
    const Redirecionamento saida(STDOUT_FILENO, "");
    console::saida().acrescenta([&fonte, &esperado](Destino& linha) {
        for (std::size_t tamanho = 0; tamanho <= fonte.size(); ++tamanho) {
            const std::string_view pedaco = std::string_view(fonte).substr(0, tamanho);
            linha.acrescenta(pedaco);
            linha.acrescenta("|");
            esperado += std::string(pedaco) + "|";
        }
    });
    console::descarrega();
    EXPECT_EQ(esperado + "\n", saida.conteudo());
}

TEST(Console, NumerosSaemInteirosComQualquerEspacoNoFimDoBloco) {
    // A number goes straight into the block when the longest would fit in the room left, and
    // apart from it otherwise: each is written with every room from none to a little more than
    // the longest, the block first filled by a line that leaves just that much.
    constexpr std::size_t bloco = std::size_t{64} * 1024;
    const std::int64_t valores[] = {
        0,
        7,
        -7,
        99,
        100,
        4294967295,
        4294967296,
        -4294967296,
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
    };
    for (const std::int64_t valor : valores) {
        for (std::size_t espaco = 0; espaco <= maiorDecimal + 2; ++espaco) {
            const std::string enchimento(bloco - espaco - 1, '.');
            const Redirecionamento saida(STDOUT_FILENO, "");
            console::saida().acrescenta(enchimento);
            console::saida().acrescenta([valor](Destino& linha) {
                linha.acrescentaDecimal(valor);
                linha.acrescenta(" votos");
            });
            console::descarrega();
            EXPECT_EQ(enchimento + "\n" + decimal(valor) + " votos\n", saida.conteudo())
                << "valor " << valor << " com " << espaco << " bytes livres";
        }
    }
}

}  // namespace
}  // namespace apurix
