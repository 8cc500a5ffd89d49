// The opening of the candidate file from the name as typed: the names tried and the reasons given.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Abertura.hpp"
#include "tests/kit/Pasta.hpp"

namespace apurix {
namespace {

using Nomes = std::vector<std::string>;

TEST(Abertura, NomesPossiveisEmOrdem) {
    const std::optional<std::string> casa = "/home/ana";
    const struct {
        std::string_view digitado;
        Nomes esperados;
    } casos[] = {
        {"a.csv", {"a.csv"}},
        {" a.csv ", {" a.csv ", "a.csv"}},
        {"\ta.csv\t", {"\ta.csv\t", "a.csv"}},
        {"'a b.csv'", {"'a b.csv'", "a b.csv"}},
        {"\"a.csv\"", {"\"a.csv\"", "a.csv"}},
        // Pasted from a file manager: the blank goes first, then the quotes.
        {"'/home/ana/resultado 2024.csv' ",
         {"'/home/ana/resultado 2024.csv' ", "'/home/ana/resultado 2024.csv'",
          "/home/ana/resultado 2024.csv"}},
        {" 'a.csv'", {" 'a.csv'", "'a.csv'", "a.csv"}},
        {"~/a.csv", {"~/a.csv", "/home/ana/a.csv"}},
        {" ~/a.csv", {" ~/a.csv", "~/a.csv", "/home/ana/a.csv"}},
        {"'~/a.csv'", {"'~/a.csv'", "~/a.csv", "/home/ana/a.csv"}},
        // Only one pair of quotes, only matching ones, and blanks only around the name.
        {"''a.csv''", {"''a.csv''", "'a.csv'"}},
        {"'a.csv\"", {"'a.csv\""}},
        {"'", {"'"}},
        {"a .csv", {"a .csv"}},
        // "~" alone or inside the name is no home directory.
        {"~", {"~"}},
        {"a/~/b.csv", {"a/~/b.csv"}},
        {"~ana/a.csv", {"~ana/a.csv"}},
        {"''", {"''"}},
        {"   ", {"   "}},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.esperados, nomesPossiveis(caso.digitado, casa))
            << "digitado: \"" << caso.digitado << '"';
    }
    EXPECT_EQ(Nomes({"~/a.csv"}), nomesPossiveis("~/a.csv", std::nullopt));
}

// A directory of the test's own with the files a case needs, the working directory while it
// lives.
class AberturaEmDiretorio : public ::testing::Test {
  protected:
    void SetUp() override {
        anterior = std::filesystem::current_path();
        std::filesystem::current_path(raiz.caminho());
    }
    void TearDown() override { std::filesystem::current_path(anterior); }

    static void cria(const std::string& nome, std::string_view conteudo) {
        std::ofstream(nome, std::ios::binary) << conteudo;
    }

    static console::Resposta linha(std::string texto) {
        return {console::Resposta::Tipo::linha, std::move(texto), 0};
    }

    const Pasta raiz;
    std::filesystem::path anterior;
};

TEST_F(AberturaEmDiretorio, UsaONomeDigitadoQuandoEleExisteENoMaisOPrimeiroQueExiste) {
    cria("a.csv", "abc");
    cria("b.csv ", "exato");
    cria("b.csv", "aparado");
    std::filesystem::create_directory("pasta");
    std::filesystem::create_directory("'c.csv'");
    cria("c.csv", "sem aspas");
    // A link to itself exists but cannot be opened, even by root.
    std::filesystem::create_symlink(" e.csv", " e.csv");
    cria("e.csv", "outro");
    const struct {
        std::string_view digitado;
        std::string_view nome;   // the name that opened, or that the message names
        std::string_view falha;  // empty when the file opened
    } casos[] = {
        {"a.csv", "a.csv", ""},
        {"  a.csv\t", "a.csv", ""},
        {"'a.csv' ", "a.csv", ""},
        {"\"a.csv\"", "a.csv", ""},
        {"b.csv ", "b.csv ", ""},
        {"pasta", "pasta", "pasta: é um diretório, não um arquivo"},
        // Something of the name as typed exists, so it is the one refused.
        {"'c.csv'", "'c.csv'", "'c.csv': é um diretório, não um arquivo"},
        {" e.csv", " e.csv", " e.csv: links simbólicos demais no caminho"},
        {"nada.csv", "nada.csv", "nada.csv: arquivo não encontrado"},
        {" 'nada.csv' ", " 'nada.csv' ", " 'nada.csv' : arquivo não encontrado"},
        {"a.csv/x", "a.csv/x", "a.csv/x: uma parte do caminho não é um diretório"},
        {"n\x1b[2Ja\r\x7f", "n\x1b[2Ja\r\x7f", "n\\x1B[2Ja\\r\\x7F: arquivo não encontrado"},
        {"   ", "   ", "nenhum nome de arquivo foi informado"},
        {"", "", "nenhum nome de arquivo foi informado"},
        {std::string_view("a.csv\0x", 7), "",
         "a.csv\\x00x: um nome de arquivo não pode ter byte nulo (\\x00)"},
    };
    for (const auto& caso : casos) {
        Abertura abertura(linha(std::string(caso.digitado)));
        EXPECT_EQ(caso.falha.empty(), abertura.aberta()) << "digitado: " << caso.digitado;
        EXPECT_EQ(caso.falha, abertura.getFalha()) << "digitado: " << caso.digitado;
        EXPECT_EQ(caso.nome, abertura.getNome()) << "digitado: " << caso.digitado;
    }
    // The size the file claims comes with it.
    EXPECT_EQ(5U, Abertura(linha("b.csv ")).getTamanho());
}

TEST(Abertura, OQueALeituraDoNomeDeuSemNomeNenhum) {
    using Tipo = console::Resposta::Tipo;
    const struct {
        console::Resposta resposta;
        std::string_view falha;
    } casos[] = {
        {{Tipo::fim, "", 0}, "nenhum nome de arquivo foi informado"},
        {{Tipo::longaDemais, "", 0},
         "o nome do arquivo tem mais de 4096 bytes, o máximo que um caminho pode ter"},
        {{Tipo::erro, "", EIO},
         "não foi possível ler o nome do arquivo na entrada padrão: erro de entrada e saída"},
    };
    for (const auto& caso : casos) {
        const Abertura abertura(caso.resposta);
        EXPECT_FALSE(abertura.aberta()) << caso.falha;
        EXPECT_EQ(caso.falha, abertura.getFalha());
    }
}

}  // namespace
}  // namespace apurix
