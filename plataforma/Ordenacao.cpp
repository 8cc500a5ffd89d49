#include "plataforma/Ordenacao.hpp"

#include <algorithm>
#include <array>

namespace apurix {

void ordenaPorBits(std::span<std::uint64_t> valores, std::span<std::uint64_t> auxiliar,
                   unsigned primeiroBit, unsigned bits) {
    // Least significant digit first, eleven bits at a time: each pass is stable, so the last
    // one leaves the whole key in order. A digit that every value shares is skipped.
    constexpr unsigned bitsDoDigito = 11;
    constexpr std::size_t baldes = std::size_t{1} << bitsDoDigito;
    const std::span<std::uint64_t> destino = valores;
    for (unsigned inicio = primeiroBit; inicio < primeiroBit + bits; inicio += bitsDoDigito) {
        const unsigned largura = std::min(bitsDoDigito, primeiroBit + bits - inicio);
        const std::uint64_t mascara = (std::uint64_t{1} << largura) - 1;
        std::array<std::size_t, baldes> contagem{};
        for (const std::uint64_t valor : valores) ++contagem[(valor >> inicio) & mascara];
        if (std::find(contagem.begin(), contagem.end(), valores.size()) != contagem.end()) continue;
        std::size_t lugar = 0;
        for (std::size_t& c : contagem) {
            const std::size_t quantos = c;
            c = lugar;
            lugar += quantos;
        }
        for (const std::uint64_t valor : valores)
            auxiliar[contagem[(valor >> inicio) & mascara]++] = valor;
        std::swap(valores, auxiliar);
    }
    if (valores.data() != destino.data())
        std::copy(valores.begin(), valores.end(), destino.begin());
}

}  // namespace apurix
