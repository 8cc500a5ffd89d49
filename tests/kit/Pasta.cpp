// A folder of the test's own.
#include "tests/kit/Pasta.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace apurix {

Pasta::Pasta() : onde(::testing::TempDir() + "apurix-XXXXXX") {
    // Replaces the six X's inside `onde` itself, which from then on names the real folder.
    EXPECT_NE(nullptr, ::mkdtemp(onde.data())) << onde;
}

Pasta::~Pasta() {
    // Takes the error so that a failed removal doesn't throw out of the destructor.
    std::error_code erro;
    std::filesystem::remove_all(onde, erro);
}

std::string Pasta::poe(std::string_view nome, std::string_view conteudo) const {
    const std::string arquivo = onde + "/" + std::string(nome);
    // The temporary stream closes at the semicolon, so the bytes are flushed before the path is
    // returned.
    std::ofstream(arquivo, std::ios::binary) << conteudo;
    return arquivo;
}

Execucao Pasta::executa(std::string_view entrada, Preparo preparo) const {
    preparo.diretorio = onde;
    // Read only while `preparo.entrada` stays `Entrada::texto`, its default.
    preparo.texto = entrada;
    return apurix::executa(preparo);
}

}  // namespace apurix
