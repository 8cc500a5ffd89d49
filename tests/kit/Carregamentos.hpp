// The program's three lists and the loads that fill them, as the loader's tests drive them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Leitura.hpp"
#include "tests/kit/Pasta.hpp"

namespace apurix {

class Candidato;
class Partido;
class Coligacao;

/// A fixture that loads texts into the lists, in memory or from a file through the prompt, and
/// shows what the loads made.
class Carregamentos : public ::testing::Test {
  protected:
    /// Loads the text as the file `nome` into empty lists.
    void carrega(std::string_view conteudo, std::string_view nome = "cidade.csv");

    /// Loads the text as the file `nome` into the lists as they stand.
    void acrescenta(std::string_view conteudo, std::string_view nome = "cidade.csv");

    /// Loads, into empty lists, the file whose name the prompt reads on standard input; the
    /// prompt is not kept.
    void carregaPeloNome(const std::string& nome);

    /// Writes the text as cidade.csv of the test's folder and loads it through the prompt.
    void carregaDoDisco(const std::string& conteudo);

    /// Empties the lists and lets go of what the loads made.
    void limpa();

    /// The refusal of the last load: its message, or "" when the load was accepted.
    std::string recusa() const;

    /// The lists as text, for comparing one load with another: each candidate with its mark,
    /// party and coalition; each party with its candidates and the place of its coalition in the
    /// list (-1 when it is not there); each coalition with its parties.
    std::vector<std::string> retrato() const;

    std::vector<Candidato*> candidatos;
    std::vector<Partido*> partidos;
    std::vector<Coligacao*> coligacoes;
    // The loads of the test, which own what the lists point to.
    std::deque<Leitura> leituras;
    Pasta pasta;
};

}  // namespace apurix
