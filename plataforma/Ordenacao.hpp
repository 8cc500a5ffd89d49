// Sorting a list of records in descending order of an integer key, in time linear in the list:
// a national file ranks a million candidates.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "plataforma/Memoria.hpp"

namespace apurix {

/// Places in a list, each written before it is read: the list is not cleared as it grows.
using Ordem = std::vector<std::uint64_t, AlocadorSemZerar<std::uint64_t>>;

/// The places of the keys in descending order of key (a strictly greater key first): element k
/// is the place in `chaves` of the k-th. Equal keys keep their order, one of the orders a sort
/// may give. The keys' room serves the sort, and holds afterwards the keys in that order: the
/// k-th is the key of the k-th place.
Ordem ordemDecrescente(std::vector<std::int64_t>& chaves);

/// What ordenaPorContagem does with each value's places when it is given nothing to do.
struct NadaPorValor {
    void operator()(std::int64_t, std::size_t, std::size_t) const {}
};

namespace detalhe {

// The counting itself, its counts of the type `Contador`, which holds every place.
template <typename Contador, typename ChaveDe, typename Coloca, typename PorValor>
void contaEColoca(std::size_t n, std::int64_t maior, std::uint64_t amplitude, ChaveDe& chaveDe,
                  Coloca& coloca, PorValor& porValor) {
    const auto indice = [maior](std::int64_t chave) {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(maior) -
                                        static_cast<std::uint64_t>(chave));
    };
    // How many keys of each value, from the greatest down; then where the next of each goes.
    std::vector<Contador> proximo(static_cast<std::size_t>(amplitude) + 1);
    for (std::size_t k = 0; k < n; ++k) ++proximo[indice(chaveDe(k))];
    Contador lugar = 0;
    for (Contador& quantos : proximo) lugar += std::exchange(quantos, lugar);
    for (std::size_t k = 0; k < n; ++k) coloca(k, proximo[indice(chaveDe(k))]++);
    // Each count now holds the end of its value's places, the start of the next value's.
    if constexpr (!std::is_same_v<PorValor, NadaPorValor>) {
        std::size_t inicio = 0;
        for (std::size_t i = 0; i < proximo.size(); ++i) {
            porValor(static_cast<std::int64_t>(static_cast<std::uint64_t>(maior) - i), inicio,
                     proximo[i]);
            inicio = proximo[i];
        }
    }
}

}  // namespace detalhe

/// Places in descending order of key, a strictly greater key first and equal keys in list order,
/// when the keys span few values: `coloca(k, lugar)` is called for each element k in list order
/// with its place from 0, `chaveDe(k)` being its key, all between `menor` and `maior`; then
/// `porValor(chave, inicio, fim)` for each value from the greatest down, with the places
/// [inicio, fim) its keys took. Counting needs no room but one count per value, and no moving of
/// the elements; when the keys span more values than there are elements, nothing is done and it
/// returns false.
template <typename ChaveDe, typename Coloca, typename PorValor = NadaPorValor>
bool ordenaPorContagem(std::size_t n, std::int64_t menor, std::int64_t maior, ChaveDe chaveDe,
                       Coloca coloca, PorValor porValor = {}) {
    if (n == 0) return true;
    const std::uint64_t amplitude =
        static_cast<std::uint64_t>(maior) - static_cast<std::uint64_t>(menor);
    if (amplitude >= n) return false;
    // Counts of 32 bits when every place fits: half the room, and a place that `coloca` knows
    // to be below 2^32.
    if (n <= UINT32_MAX) {
        detalhe::contaEColoca<std::uint32_t>(n, maior, amplitude, chaveDe, coloca, porValor);
    } else {
        detalhe::contaEColoca<std::size_t>(n, maior, amplitude, chaveDe, coloca, porValor);
    }
    return true;
}

namespace detalhe {

// What gives the room of a ContagemPorValor back.
struct DevolveContagens {
    std::size_t bytes = 0;
    void operator()(std::uint32_t* bloco) const { devolveMemoria(bloco, bytes); }
};

}  // namespace detalhe

/// The keys of a list counted by value as a walk of the list meets them, for a counting sort that
/// needs no walk of its own: keys from 0 to below a bound only, as a key out of that range, met
/// at any point, gives the count up.
class ContagemPorValor {
  public:
    /// Counts nothing: given up from the start.
    ContagemPorValor() = default;

    /// Counts of the keys from 0 to `limite` - 1, for a walk of at most `limite` keys, of which
    /// the room made is only that of the values met; none at all for a `limite` of 0 or over
    /// 2^32 - 1.
    explicit ContagemPorValor(std::size_t limite);

    // What a count moved from is left with counts nothing, as one given up.
    ContagemPorValor(ContagemPorValor&& outra) noexcept
        : quantos(std::move(outra.quantos)), limite(std::exchange(outra.limite, 0)) {}
    ContagemPorValor& operator=(ContagemPorValor&& outra) noexcept {
        quantos = std::move(outra.quantos);
        limite = std::exchange(outra.limite, 0);
        return *this;
    }
    ~ContagemPorValor() = default;

    /// Counts one key more; out of range, gives the count up and returns false.
    bool conta(std::int64_t chave) {
        if (static_cast<std::uint64_t>(chave) >= limite) {
            desiste();
            return false;
        }
        ++quantos[static_cast<std::size_t>(chave)];
        return true;
    }

    /// Whether every key met was counted.
    bool completa() const { return quantos != nullptr; }

    /// Gives the count up, its room given back.
    void desiste();

    /// Places in descending order of key, as ordenaPorContagem gives them, for the `n` keys
    /// counted, the least `menor` and the greatest `maior`: `coloca(k, lugar)` for each element k
    /// in list order, `chaveDe(k)` being its key, and `antecipa(lugar)` for each place a few
    /// elements before its `coloca`, so that a caller storing there asks for the room ahead.
    /// The counts then hold what is left of them: the count is used up.
    template <typename ChaveDe, typename Antecipa, typename Coloca>
    void coloca(std::size_t n, std::int64_t menor, std::int64_t maior, ChaveDe chaveDe,
                Antecipa antecipa, Coloca coloca);

  private:
    // The room is a mapping of its own, whose pages are made as the counts are written.
    std::unique_ptr<std::uint32_t[], detalhe::DevolveContagens> quantos;
    std::size_t limite = 0;
};

template <typename ChaveDe, typename Antecipa, typename Coloca>
void ContagemPorValor::coloca(std::size_t n, std::int64_t menor, std::int64_t maior,
                              ChaveDe chaveDe, Antecipa antecipa, Coloca coloca) {
    if (n == 0) return;
    std::uint32_t* const proximo = quantos.get();
    // Where the next key of each value goes, from the greatest value down.
    std::uint32_t lugar = 0;
    for (auto valor = static_cast<std::size_t>(maior) + 1;
         valor-- > static_cast<std::size_t>(menor);) {
        lugar += std::exchange(proximo[valor], lugar);
    }
    // Each place is taken `adiante` elements early and asked for then, so that a store to a
    // place all over a large list has its room on the way by its turn.
    constexpr std::size_t adiante = 32;
    std::array<std::uint32_t, adiante> lugares{};
    const auto toma = [&](std::size_t k) {
        const std::uint32_t tomado = proximo[static_cast<std::size_t>(chaveDe(k))]++;
        antecipa(std::size_t{tomado});
        lugares[k % adiante] = tomado;
    };
    const std::size_t primeiros = std::min(adiante, n);
    for (std::size_t k = 0; k < primeiros; ++k) toma(k);
    std::size_t k = 0;
    for (; k + adiante < n; ++k) {
        const std::uint32_t seu = lugares[k % adiante];
        toma(k + adiante);
        coloca(k, std::size_t{seu});
    }
    for (; k < n; ++k) coloca(k, std::size_t{lugares[k % adiante]});
}

/// The elements of the list taken in the order `ordem` gives: element k of the result is
/// `lista[ordem[k]]`.
template <typename Elemento>
void poeNaOrdem(std::vector<Elemento>& lista, const Ordem& ordem) {
    std::vector<Elemento> ordenada;
    reservaComPaginasGrandes(ordenada, lista.size());
    for (const std::uint64_t lugar : ordem) ordenada.push_back(lista[lugar]);
    lista.swap(ordenada);
}

/// Puts the list in descending order of its keys, where `chaves[k]` is the key of `lista[k]`,
/// each computed once by the caller; records with equal keys keep the order they had.
template <typename Registro>
void ordenaDecrescente(std::vector<Registro*>& lista, std::vector<std::int64_t> chaves) {
    if (lista.size() < 2) return;
    poeNaOrdem(lista, ordemDecrescente(chaves));
}

/// The same, and then `chaves` holds the keys in the list's new order, and `figuras`, where
/// `figuras[k]` is a figure of `lista[k]`, the figures in that order too: a report that walks the
/// list reads them in order instead of working them out again from records scattered in memory.
template <typename Registro>
void ordenaDecrescente(std::vector<Registro*>& lista, std::vector<std::int64_t>& chaves,
                       std::vector<std::int64_t>& figuras) {
    if (lista.size() < 2) return;
    const Ordem ordem = ordemDecrescente(chaves);
    poeNaOrdem(lista, ordem);
    poeNaOrdem(figuras, ordem);
}

}  // namespace apurix
