// Tests of the stops of a run: the reasons of failed calls in Portuguese, and a sum out of range
// that no load refused ending the run with its message and status 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "plataforma/Falha.hpp"

namespace apurix {
namespace {

TEST(Falha, MotivosEmPortuguesParaAsFalhasComuns) {
    const struct {
        int erro;
        std::string_view motivo;
    } casos[] = {
        {ENOENT, "arquivo não encontrado"},
        {EACCES, "sem permissão para ler o arquivo"},
        {EISDIR, "é um diretório, não um arquivo"},
        {ENOTDIR, "uma parte do caminho não é um diretório"},
        {ENAMETOOLONG, "nome longo demais"},
        {ELOOP, "links simbólicos demais no caminho"},
        {EMFILE, "arquivos abertos demais"},
        {ENFILE, "arquivos abertos demais"},
        {EIO, "erro de entrada e saída"},
        // A write that fails: a full disk, a quota, the file-size limit of ulimit -f.
        {ENOSPC, "não há mais espaço no disco"},
        {EDQUOT, "a cota de disco do usuário acabou"},
        {EFBIG, "o arquivo chegou ao tamanho máximo permitido"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.motivo, motivoDaFalha(caso.erro)) << "errno " << caso.erro;
    }
    // The rest in the system's words.
    EXPECT_EQ(std::string_view(std::strerror(ENXIO)), motivoDaFalha(ENXIO));
}

TEST(FalhaDeathTest, SomaForaDoIntervaloParaOPrograma) {
    EXPECT_EXIT(somaVerificada(std::numeric_limits<std::int64_t>::min(), -1,
                               [] { return std::string("o total"); }),
                testing::ExitedWithCode(1),
                "^apurix: o total ultrapassa o que o programa consegue contar \\(cerca de nove "
                "quintilhões, positivos ou negativos\\)\n$");
    EXPECT_EXIT(somaVerificada(std::numeric_limits<std::int64_t>::max(), 1,
                               [] { return std::string("o total"); }),
                testing::ExitedWithCode(1),
                "^apurix: o total ultrapassa o que o programa [^\n]*\n$");
}

}  // namespace
}  // namespace apurix
