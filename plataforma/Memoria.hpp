// Large blocks of memory for the records of a run, straight from the system.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace apurix {

/// A block of at least `bytes` bytes, zeroed, aligned for any record. Blocks of 2 MiB and more
/// start on a huge page and are asked to be backed by huge pages, which spares the system a
/// fault every 4 KiB of a national file's records. Running out of memory stops the program.
void* reservaMemoria(std::size_t bytes);

/// A block of at least `bytes` bytes, zeroed, of which the system makes only the pages of 4 KiB
/// that are written: room of which a run may use a small part, such as counts by value, costs
/// only what it uses. Running out of memory stops the program.
void* reservaMemoriaEsparsa(std::size_t bytes);

/// Asks for the whole huge pages inside the room of a large list, before it is first written, to
/// be backed by huge pages. Only advice: room already written, or too small, is left as it is.
void aconselhaPaginasGrandes(const void* inicio, std::size_t bytes);

/// Room for `quantos` elements in the list, with that advice for the room not yet written.
template <typename Elemento, typename Alocador>
void reservaComPaginasGrandes(std::vector<Elemento, Alocador>& lista, std::size_t quantos) {
    lista.reserve(quantos);
    // Elements may be pointers, whose size is the one meant here.
    aconselhaPaginasGrandes(lista.data() + lista.size(),
                            (lista.capacity() - lista.size()) *
                                sizeof(Elemento));  // NOLINT(bugprone-sizeof-expression)
}

/// The allocator of a list whose elements are each written before they are read: growing it by
/// `resize` leaves them as they were, where a plain list clears them (8 MB for a national ranking).
template <typename Elemento>
struct AlocadorSemZerar : std::allocator<Elemento> {
    template <typename Outro>
    struct rebind {
        using other = AlocadorSemZerar<Outro>;
    };

    AlocadorSemZerar() = default;
    template <typename Outro>
    explicit AlocadorSemZerar(const AlocadorSemZerar<Outro>& /*outro*/) noexcept {}

    template <typename Tipo>
    void construct(Tipo* lugar) noexcept {
        ::new (static_cast<void*>(lugar)) Tipo;
    }
    template <typename Tipo, typename... Argumentos>
    void construct(Tipo* lugar, Argumentos&&... argumentos) {
        ::new (static_cast<void*>(lugar)) Tipo(std::forward<Argumentos>(argumentos)...);
    }
};

/// A block from `tenta` as `operator new` gives one: while `tenta` gives null, the handler of a
/// failure is called until it gives up, and then std::bad_alloc is thrown.
template <typename Tenta>
void* alocaComoONew(Tenta tenta) {
    for (;;) {
        if (void* bloco = tenta()) return bloco;
        const std::new_handler tratador = std::get_new_handler();
        if (tratador == nullptr) throw std::bad_alloc();
        tratador();
    }
}

/// The same, or null where it would throw: the forms of new that take std::nothrow, which
/// std::stable_sort asks its buffer of.
template <typename Tenta>
void* alocaComoONewOuNulo(Tenta tenta) noexcept {
    try {
        return alocaComoONew(tenta);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

/// Gives back a block from reservaMemoria, with the size it was asked for.
void devolveMemoria(void* bloco, std::size_t bytes);

/// A block of at least `bytes` bytes from the heap, aligned for any record, or null when memory
/// runs out: the program's `operator new`. A block of 1 to 32 MiB starts on a huge page and takes
/// whole ones, asked to be backed by huge pages: a list of adversaria's 400,000 parties or 200,000
/// coalitions then takes one fault of 2 MiB, not hundreds of 4 KiB (10,290 faults to 4,982, 0.92
/// of its time).
void* reservaNoMonte(std::size_t bytes) noexcept;

/// Has the memory that the run frees kept for what it allocates next, never given back to the
/// system, and the allocations of up to 32 MiB made in that memory too.
void retemMemoriaLiberada();

}  // namespace apurix
