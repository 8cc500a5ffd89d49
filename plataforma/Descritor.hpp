// A file descriptor with one owner, closed once on every path.
#pragma once

#include <unistd.h>

#include <utility>

namespace apurix {

class Descritor {
  public:
    Descritor() = default;
    explicit Descritor(int numero) : numero(numero) {}
    ~Descritor() {
        if (numero >= 0) ::close(numero);
    }

    Descritor(Descritor&& outro) noexcept : numero(std::exchange(outro.numero, -1)) {}
    Descritor& operator=(Descritor&& outro) noexcept {
        std::swap(numero, outro.numero);
        return *this;
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;

    int get() const { return numero; }
    bool aberto() const { return numero >= 0; }

  private:
    int numero = -1;
};

}  // namespace apurix
