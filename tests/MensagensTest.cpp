// Tests of the texts of the loader's messages: how a refusal quotes the line.
#include <gtest/gtest.h>

#include <string>

#include "loader/Mensagens.hpp"

namespace apurix {
namespace {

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
