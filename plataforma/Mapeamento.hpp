// A regular file mapped read-only for the run, its pages read where they lie in the page cache.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace apurix {

/// The whole content of an open regular file, mapped without a copy. A file that another
/// program shortens makes its lost pages fault when read: while any mapping lives, such a fault
/// writes the mapping's line on standard error and ends the run with status 1, as a refusal
/// does, so nothing is made of what the file held before.
class Mapeamento {
  public:
    /// Maps the `tamanho` bytes of the file open at `descritor`, which it does not own; the line
    /// for a fault is `aoSumir`, written as it stands. Nothing is mapped (mapeado() is false)
    /// when the system maps none: an empty file, no room in the address space, a file that
    /// cannot be mapped. Such a file is then read as a pipe is.
    Mapeamento(int descritor, std::size_t tamanho, std::string aoSumir);

    Mapeamento(const Mapeamento&) = delete;
    Mapeamento& operator=(const Mapeamento&) = delete;
    ~Mapeamento();

    bool mapeado() const { return inicio != nullptr; }
    std::string_view texto() const { return {inicio, tamanho}; }

    /// Whether the text lies inside the mapping.
    bool contem(std::string_view parte) const {
        return parte.data() >= inicio && parte.data() + parte.size() <= inicio + tamanho;
    }

    /// Marks the pages that hold `parte` to be made private by fixa; a text outside the mapping
    /// is left alone.
    void marca(std::string_view parte);

    /// Copies the pages marked since the last call into memory of the process, at the same
    /// addresses: the views into them then read what they read now, whatever happens to the file
    /// later, and read it without a fault. Running out of memory stops the run.
    void fixa();

  private:
    static void falta(int sinal, siginfo_t* info, void* contexto);
    void fixaPaginas(std::size_t primeira, std::size_t fim);

    char* inicio = nullptr;
    std::size_t tamanho = 0;
    std::string aoSumir;
    // One byte a page of the mapping: marked by marca, then copied by fixa.
    std::vector<unsigned char> paginas;
    // The mappings alive, for the fault's handler, the newest first.
    Mapeamento* anterior = nullptr;
    Mapeamento* seguinte = nullptr;
};

}  // namespace apurix
