// Tests of the console's lines: queued or made in place, short or longer than a block, they go
// out in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "plataforma/Console.hpp"
#include "plataforma/Destino.hpp"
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

}  // namespace
}  // namespace apurix
