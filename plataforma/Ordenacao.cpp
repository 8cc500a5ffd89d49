#include "plataforma/Ordenacao.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "plataforma/Memoria.hpp"

namespace apurix {
namespace {

// Sorts `valores` in ascending order of their bits [primeiroBit, primeiroBit + bits), keeping
// the order of values equal there. `auxiliar` is scratch space.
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

}  // namespace

ContagemPorValor::ContagemPorValor(std::size_t limite) {
    if (limite == 0 || limite > UINT32_MAX) return;
    // Counts of 32 bits, as every count and every place is below 2^32.
    const std::size_t bytes = limite * sizeof(std::uint32_t);
    quantos = {static_cast<std::uint32_t*>(reservaMemoriaEsparsa(bytes)),
               detalhe::DevolveContagens{bytes}};
    this->limite = limite;
}

void ContagemPorValor::desiste() {
    quantos.reset();
    limite = 0;
}

Ordem ordemDecrescente(std::vector<std::int64_t>& chaves) {
    const std::size_t n = chaves.size();
    Ordem ordem;
    // A national file ranks a million candidates: huge pages spare a fault every 4 KiB.
    reservaComPaginasGrandes(ordem, n);
    if (n == 0) return ordem;
    const auto [menor, maior] = std::minmax_element(chaves.begin(), chaves.end());
    const std::uint64_t amplitude =
        static_cast<std::uint64_t>(*maior) - static_cast<std::uint64_t>(*menor);
    // Keys that span fewer values than there are places are counted: a walk to count and one to
    // place, where the words below take their making and two passes of eleven bits each.
    if (amplitude < n) {
        ordem.resize(n);
        // The keys in order come from each value's places, once no key is read any more.
        ordenaPorContagem(
            n, *menor, *maior, [&chaves](std::size_t k) { return chaves[k]; },
            [&ordem](std::size_t k, std::size_t lugar) { ordem[lugar] = k; },
            [&chaves](std::int64_t chave, std::size_t inicio, std::size_t fim) {
                std::fill(chaves.begin() + static_cast<std::ptrdiff_t>(inicio),
                          chaves.begin() + static_cast<std::ptrdiff_t>(fim), chave);
            });
        return ordem;
    }
    // Each key becomes one word: its distance below the greatest key above its place. Distances
    // fit when the keys span less than what the places leave free.
    const auto bitsDoLugar = static_cast<unsigned>(std::bit_width(n - 1));
    const auto bitsDaChave = static_cast<unsigned>(std::bit_width(amplitude));
    if (bitsDoLugar + bitsDaChave > 64) {
        for (std::size_t k = 0; k < n; ++k) ordem.push_back(k);
        std::stable_sort(ordem.begin(), ordem.end(), [&chaves](std::uint64_t a, std::uint64_t b) {
            return chaves[a] > chaves[b];
        });
        poeNaOrdem(chaves, ordem);
        return ordem;
    }
    // The words are written over the keys, each once its key is read: a signed and an unsigned
    // integer of one size may share their room.
    const auto topo = static_cast<std::uint64_t>(*maior);
    const std::span<std::uint64_t> valores(reinterpret_cast<std::uint64_t*>(chaves.data()), n);
    for (std::size_t k = 0; k < n; ++k) {
        valores[k] = (topo - static_cast<std::uint64_t>(chaves[k])) << bitsDoLugar | k;
    }
    // The result's room is the scratch of the sort until the places are taken out of the words.
    ordem.resize(n);
    ordenaPorBits(valores, ordem, bitsDoLugar, bitsDaChave);
    const std::uint64_t mascara = (std::uint64_t{1} << bitsDoLugar) - 1;
    // Each word gives back its key too, in the keys' own room.
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint64_t palavra = valores[k];
        ordem[k] = palavra & mascara;
        chaves[k] = static_cast<std::int64_t>(topo - (palavra >> bitsDoLugar));
    }
    return ordem;
}

}  // namespace apurix
