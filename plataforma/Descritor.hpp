// The owner of an open file descriptor.
#pragma once

namespace apurix {

/// Owns one file descriptor and closes it once, when it goes or is given another one. Moved, the
/// ownership goes along and the moved-from owner holds none.
class Descritor {
  public:
    Descritor() = default;
    explicit Descritor(int numero) : numero(numero) {}
    Descritor(Descritor&& outro) noexcept;
    Descritor& operator=(Descritor&& outro) noexcept;
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor();

    int get() const { return numero; }
    bool aberto() const { return numero >= 0; }

    /// Hands the descriptor over to a caller that closes it itself; this owner then holds none.
    int solta();

  private:
    int numero = -1;
};

}  // namespace apurix
