// A folder of the test's own, where its files are written and the program is run.
#pragma once

#include <string>
#include <string_view>

#include "tests/kit/Execucao.hpp"

namespace apurix {

/// A new folder in the tests' temporary folder, removed with everything in it when it goes.
class Pasta {
  public:
    Pasta();
    ~Pasta();
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;

    const std::string& caminho() const { return onde; }

    /// Writes the file `nome` of the folder and returns its path.
    std::string poe(std::string_view nome, std::string_view conteudo) const;

    /// Runs the program in the folder with `entrada` as its standard input, set up as `preparo`
    /// says otherwise.
    Execucao executa(std::string_view entrada, Preparo preparo = {}) const;

  private:
    std::string onde;
};

}  // namespace apurix
