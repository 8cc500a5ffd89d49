// One of the test process's own standard descriptors sent to a file for a while.
#pragma once

#include <string>
#include <string_view>

namespace apurix {

/// For its lifetime, the descriptor reads from and writes to a file of its own that starts with
/// `texto` (the name a load reads on standard input, or nothing for an output to capture); put
/// back as it was when it goes, whatever the test asserted meanwhile.
class Redirecionamento {
  public:
    Redirecionamento(int descritor, std::string_view texto);
    ~Redirecionamento();
    Redirecionamento(const Redirecionamento&) = delete;
    Redirecionamento& operator=(const Redirecionamento&) = delete;

    /// The whole file as it is now: `texto` and what was written on the descriptor since.
    std::string conteudo() const;

  private:
    int descritor;
    int original;
    int arquivo;
};

}  // namespace apurix
