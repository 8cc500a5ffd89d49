// The name line as a pipe or a file gives it, end to end: the bytes as they stand, within what a
// path can hold, and a reason for every name that opens nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/kit/Execucao.hpp"
#include "tests/kit/Pasta.hpp"

namespace apurix {
namespace {

// A working folder of the test's own holding the candidate files of a case; the program is run
// in it with its standard input read from a file.
class NomeDoArquivo : public ::testing::Test {
  protected:
    // Copies a file of tests/data/programa into the folder under the given name.
    void copia(std::string_view dado, const std::string& nome) const {
        std::filesystem::copy_file(std::filesystem::path(APURIX_DADOS_TESTE) / "programa" / dado,
                                   std::filesystem::path(pasta.caminho()) / nome);
    }

    // Runs apurix with standard input read from `entrada`, a path.
    Execucao executaDe(const std::string& entrada) const {
        Preparo preparo;
        preparo.entrada = Entrada::arquivo;
        preparo.deArquivo = entrada;
        return pasta.executa("", preparo);
    }

    // Runs apurix with these bytes as its standard input.
    Execucao executa(std::string_view entrada) const { return pasta.executa(entrada); }

    static std::string saidaDe(std::string_view dado) {
        return conteudoDe(std::filesystem::path(APURIX_DADOS_TESTE) / "programa" /
                          (std::string(dado) + ".saida"));
    }

    // The output of a run whose file did not open: the prompt, "Ooops!" and empty reports.
    static std::string saidaSemArquivo() {
        return conteudoDe(std::filesystem::path(APURIX_DADOS_TESTE) / "terminal" /
                          "fim-da-entrada.saida");
    }

    Pasta pasta;
};

TEST_F(NomeDoArquivo, ONomeQueExisteComoDigitadoEUsadoComoEsta) {
    // Two files whose names differ only by blanks: the line names the one it spells.
    copia("tres-candidatos.csv", "a.csv ");
    copia("quatro-candidatos.csv", "a.csv");
    copia("tres-candidatos.csv", " b.csv");
    copia("quatro-candidatos.csv", "b.csv");
    copia("tres-candidatos.csv", "c.csv\r");
    copia("tres-candidatos.csv", "d;e.csv");
    const struct {
        std::string_view entrada;
        std::string_view relatorio;
    } casos[] = {
        {"a.csv \n", "tres-candidatos"},
        {"a.csv\n", "quatro-candidatos"},
        {"a.csv\r\n", "quatro-candidatos"},
        {"a.csv", "quatro-candidatos"},
        {" b.csv\n", "tres-candidatos"},
        {"b.csv \n", "quatro-candidatos"},
        {"'b.csv' \n", "quatro-candidatos"},
        // A carriage return is a line end only before a line feed.
        {"c.csv\r", "tres-candidatos"},
        {"c.csv\r\r\n", "tres-candidatos"},
        // A name that holds ";" is looked at as content only when nothing bears it.
        {"d;e.csv\n", "tres-candidatos"},
    };
    for (const auto& caso : casos) {
        const Execucao execucao = executa(caso.entrada);
        EXPECT_EQ(saidaDe(caso.relatorio), execucao.saida) << "entrada: " << caso.entrada;
        EXPECT_EQ("", execucao.erro) << "entrada: " << caso.entrada;
        EXPECT_EQ(0, execucao.status) << "entrada: " << caso.entrada;
    }
}

TEST_F(NomeDoArquivo, CadaNomeQueNaoAbreDizSeuMotivo) {
    copia("tres-candidatos.csv", "tres.csv");
    const std::string longo(5000, 'a');
    const std::string conteudo =
        "; isso parece ser o conteúdo de um arquivo, e não o nome dele: informe o nome do "
        "arquivo, como em echo arquivo.csv | apurix\n";
    const struct {
        std::string entrada;
        std::string erro;
    } casos[] = {
        // Cut at the NUL byte, the name would open tres.csv.
        {std::string("tres.csv\0junk\n", 14),
         "apurix: tres.csv\\x00junk: um nome de arquivo não pode ter byte nulo (\\x00)\n"},
        {longo + "\n",
         "apurix: o nome do arquivo tem mais de 4096 bytes, o máximo que um caminho pode ter\n"},
        // The long line is not kept, so a valid name after it is never read as this one.
        {longo + "tres.csv",
         "apurix: o nome do arquivo tem mais de 4096 bytes, o máximo que um caminho pode ter\n"},
        {"nao-existe.csv\n", "apurix: nao-existe.csv: arquivo não encontrado\n"},
        {"x\x1b[2J\xc2\x9b\n", "apurix: x\\x1B[2J\\x9B: arquivo não encontrado\n"},
        {" \t \n", "apurix: nenhum nome de arquivo foi informado\n"},
        // The first line of a file, as `apurix < planilha.csv` gives it: its byte-order mark,
        // which no one sees, is not shown.
        {"\xEF\xBB\xBF\"Ordem\";\"Número\";\"Nome\"\n",
         "apurix: \"Ordem\";\"Número\";\"Nome\": arquivo não encontrado" + conteudo},
        {"\xEF\xBB\xBFordem\n", "apurix: ordem: arquivo não encontrado" + conteudo},
        // Longer than any name in a folder, and shortened as a quote is.
        {std::string(300, 'x') + ";y\n",
         "apurix: " + std::string(40, 'x') + "…: nome longo demais" + conteudo},
        {std::string(300, 'x') + "\n",
         "apurix: " + std::string(300, 'x') + ": nome longo demais\n"},
    };
    for (const auto& caso : casos) {
        const Execucao execucao = executa(caso.entrada);
        EXPECT_EQ(caso.erro, execucao.erro) << "entrada de " << caso.entrada.size() << " bytes";
        EXPECT_EQ(saidaSemArquivo(), execucao.saida);
        EXPECT_EQ(0, execucao.status);
    }
}

TEST_F(NomeDoArquivo, EntradaSemFimDeLinhaOuQueNaoSeLeTemSeuMotivo) {
    // /dev/zero has no line feed: the reading stops past the limit, memory and time bounded.
    const Execucao zero = executaDe("/dev/zero");
    EXPECT_EQ(
        "apurix: o nome do arquivo tem mais de 4096 bytes, o máximo que um caminho pode ter\n",
        zero.erro);
    EXPECT_EQ(saidaSemArquivo(), zero.saida);
    EXPECT_EQ(0, zero.status);

    const Execucao diretorio = executaDe(".");
    EXPECT_EQ(
        "apurix: não foi possível ler o nome do arquivo na entrada padrão: é um diretório, não "
        "um arquivo\n",
        diretorio.erro);
    EXPECT_EQ(saidaSemArquivo(), diretorio.saida);
    EXPECT_EQ(0, diretorio.status);
}

}  // namespace
}  // namespace apurix
