// Tests of the fields of one candidate line, read on their own, with no file around them, and of
// how a refusal quotes the line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "loader/LinhaDeCandidato.hpp"
#include "loader/Mensagens.hpp"

namespace apurix {
namespace {

TEST(LinhaDeCandidato, LeOsCincoPrimeirosCampos) {
    struct Caso {
        std::string_view linha;
        bool eleito;
        std::int64_t numero;
        std::string_view nome;
        std::string_view partido;
        std::optional<std::string_view> coligacao;
        std::int64_t votos;
    };
    const Caso casos[] = {
        {"*1;45;Nome Um;ALFA - ALFA / BETA;512", true, 45, "Nome Um", "ALFA", "ALFA / BETA", 512},
        {"3;70;Nome Tres;GAMA;101;0,5%", false, 70, "Nome Tres", "GAMA", std::nullopt, 101},
        {";+7;;;1.2.3", false, 7, "", "", std::nullopt, 123},
        {"* ;-7; Ana ;A - B - C;9.87", true, -7, " Ana ", "A", "B", 987},
        {"1*;045;Bia;A - ;0", false, 45, "Bia", "A", "", 0},
        // More hyphens than the scan keeps in place: the separators are looked for again.
        {"x;1;a-b-c-d-e;P-Q - R-S-T - U;5", false, 1, "a-b-c-d-e", "P-Q", "R-S-T", 5},
        {"*\u0301;1;N;P;1", false, 1, "N", "P", std::nullopt, 1},
    };
    for (const Caso& caso : casos) {
        LinhaDeCandidato campos;
        std::string motivo;
        ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(caso.linha, campos, motivo))
            << caso.linha << ": " << motivo;
        EXPECT_EQ(caso.eleito, campos.eleito) << caso.linha;
        EXPECT_EQ(caso.numero, campos.numero) << caso.linha;
        EXPECT_EQ(caso.nome, campos.nome) << caso.linha;
        EXPECT_EQ(caso.partido, campos.nomeDoPartido) << caso.linha;
        EXPECT_EQ(caso.coligacao, campos.textoDaColigacao) << caso.linha;
        EXPECT_EQ(caso.votos, campos.votos) << caso.linha;
    }
}

// The scan reads a line 64 bytes at a time: fields and separators are put across that step.
TEST(LinhaDeCandidato, CamposDepoisDosPrimeiros64Bytes) {
    for (std::size_t tamanho = 0; tamanho <= 140; ++tamanho) {
        const std::string nome(tamanho, 'N');
        const std::string partido = std::string(tamanho, 'P');
        const std::string linha =
            "*1;2;" + nome + ";" + partido + " - " + partido + " / Q - R;3.004;x;y";
        LinhaDeCandidato campos;
        std::string motivo;
        ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(linha, campos, motivo))
            << tamanho << ": " << motivo;
        EXPECT_EQ(nome, campos.nome) << tamanho;
        EXPECT_EQ(partido, campos.nomeDoPartido) << tamanho;
        EXPECT_EQ(partido + " / Q", campos.textoDaColigacao) << tamanho;
        EXPECT_EQ(3004, campos.votos) << tamanho;

        const std::string semEspacos = "1;2;" + nome + ";" + partido + "-B;3";
        EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(semEspacos, campos, motivo))
            << tamanho;
        const std::string quatroCampos = "1;2;" + nome + ";" + partido;
        EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(quatroCampos, campos, motivo))
            << tamanho;
    }
}

TEST(LinhaDeCandidato, RecusaComOMotivo) {
    struct Caso {
        std::string_view linha;
        std::string_view motivo;
    };
    const Caso casos[] = {
        {"1;2;Ana;P",
         "a linha tem 4 campos, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \"1;2;Ana;P\""},
        {" ",
         "a linha tem 1 campo, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \" \""},
        {"1;2;Ana;ALFA-BETA;3",
         "o campo do partido tem \"-\", mas não \" - \" (espaço, hífen, espaço), que separa o "
         "partido da coligação: \"ALFA-BETA\""},
        {"1;4a5;Ana;P;3", "o número do candidato não é um número inteiro: \"4a5\""},
        {"1;+-1;Ana;P;3", "o número do candidato não é um número inteiro: \"+-1\""},
        {"1;1;Ana;P;1,5", "o campo de votos não é um número inteiro: \"1,5\""},
        {"1;1;Ana;P;.", "o campo de votos não é um número inteiro: \".\""},
        {"1;9223372036854775808;Ana;P;1",
         "o número do candidato ultrapassa o que o programa consegue contar (cerca de nove "
         "quintilhões, positivos ou negativos): "
         "\"9223372036854775808\""},
    };
    for (const Caso& caso : casos) {
        LinhaDeCandidato campos;
        std::string motivo;
        EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(caso.linha, campos, motivo))
            << caso.linha;
        EXPECT_EQ(caso.motivo, motivo) << caso.linha;
    }
}

TEST(Mensagens, CitacaoCortaEmCaracteresInteirosENuncaEntreAspasDobradas) {
    const std::string a39(39, 'a');
    const std::string eAgudo = "e\xCC\x81";
    std::string acentos;
    for (int k = 0; k < 3000; ++k) acentos += "\xCC\x81";
    struct Caso {
        std::string texto;
        std::string citado;  // between the quotes of the quote
    };
    const Caso casos[] = {
        {"abc", "abc"},
        {a39 + "b", a39 + "b"},
        {a39 + "bc", a39 + "b…"},
        // The doubled quote that stands for one is kept whole or left out whole.
        {a39 + "\"\"bc", a39 + "…"},
        {a39.substr(1) + "\"\"bc", a39.substr(1) + "\"\"…"},
        {a39 + "\"bc", a39 + "\"…"},
        {a39 + eAgudo + "bc", a39 + eAgudo + "…"},  // é decomposed, one character
        {"a\tb\x1B", "a\\tb\\x1B"},
        // A line of ten megabytes: only its start is looked at, and a character that runs on
        // past the part looked at is left out whole.
        {std::string(10'000'000, 'x'), std::string(40, 'x') + "…"},
        {"e" + acentos + "x", "…"},
    };
    for (const Caso& caso : casos) {
        std::string citado = "\"";
        citado += caso.citado;
        citado += '"';
        EXPECT_EQ(citado, mensagens::citacao(caso.texto)) << "texto: " << caso.texto.substr(0, 60);
    }
}

}  // namespace
}  // namespace apurix
