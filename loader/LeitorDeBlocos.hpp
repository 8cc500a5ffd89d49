// A file read to its end in blocks of whole lines, whatever size it claims: a pipe claims none,
// and a sparse or lying file claims what it does not hold.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace apurix {

class LeitorDeBlocos {
  public:
    /// Reads the open descriptor of the file named `caminho`, which it does not own.
    LeitorDeBlocos(int descritor, std::string_view caminho);

    LeitorDeBlocos(const LeitorDeBlocos&) = delete;
    LeitorDeBlocos& operator=(const LeitorDeBlocos&) = delete;

    /// The next lines of the file, each ended by a line feed or a carriage return, valid until
    /// the next call; at the end of the file (`fim()`), what is left after the last line end.
    /// A failed read stops the run with its reason.
    std::string_view proximo();

    /// Whether the last block given was the end of the file.
    bool fim() const { return acabou; }

  private:
    void cresce();

    int descritor;
    std::string_view caminho;
    std::unique_ptr<char[]> memoria;
    std::size_t capacidade;
    // What the last block left over: the start of a line, at [inicioPendente, cheios).
    std::size_t inicioPendente = 0;
    std::size_t cheios = 0;
    bool acabou = false;
};

}  // namespace apurix
