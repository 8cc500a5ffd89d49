// The opening of the candidate file from the name the user typed.
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/Descritor.hpp"
#include "plataforma/Entrada.hpp"

namespace apurix {

/// The longest name the prompt takes: what a path can hold. A longer one is not kept.
inline constexpr std::size_t maiorNome = PATH_MAX;

/// The candidate file opened from the answer to the prompt, or why none could be.
class Abertura {
  public:
    /// Opens the file that the answer names: the name as typed when something of that name
    /// exists, or else the first of `nomesPossiveis` that exists. A directory is not opened.
    explicit Abertura(const console::Resposta& resposta);

    bool aberta() const { return descritor.aberto(); }
    /// The open file, for the reading; not open when the opening failed.
    Descritor& getDescritor() { return descritor; }
    /// The name that opened the file, as the messages and the reports name it.
    const std::string& getNome() const { return nome; }
    /// The size the file claims: 0 for a pipe or a device, and only a hint for any file.
    std::size_t getTamanho() const { return tamanho; }
    /// Whether it is a regular file, unlike a pipe or a device, next to which no file is written.
    bool regular() const { return ehRegular; }
    /// Why the file did not open, the whole message after "apurix: ", in Portuguese.
    const std::string& getFalha() const { return falha; }

  private:
    Descritor descritor;
    std::string nome;
    std::size_t tamanho = 0;
    bool ehRegular = false;
    std::string falha;
};

/// The names tried for a name as typed, in order, each once: the name itself, without the blanks
/// around it, without one pair of quotes around it ('…' or "…"), without both (the blanks first),
/// and then each of those with a leading "~/" read as `casa`, the home directory, when given.
/// Empty names are left out.
std::vector<std::string> nomesPossiveis(std::string_view digitado,
                                        const std::optional<std::string>& casa);

}  // namespace apurix
