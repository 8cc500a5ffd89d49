// Tests of the stops of a run: a sum out of range that no load refused ends the run with its
// message and status 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "plataforma/Falha.hpp"

namespace apurix {
namespace {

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
