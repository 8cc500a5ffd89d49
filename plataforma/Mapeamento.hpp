// A regular file mapped read-only for the run, its pages read where they lie in the page cache.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>
#include <string_view>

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

  private:
    static void falta(int sinal, siginfo_t* info, void* contexto);

    char* inicio = nullptr;
    std::size_t tamanho = 0;
    std::string aoSumir;
    // The mappings alive, for the fault's handler, the newest first.
    Mapeamento* anterior = nullptr;
    Mapeamento* seguinte = nullptr;
};

}  // namespace apurix
