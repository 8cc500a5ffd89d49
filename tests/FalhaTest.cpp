// Tests of the treatment that a harness sets for the stops of a run: bad input and sums out of
// range reach it with the file, the line and the reason, and the usual stop comes back after it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Leitura.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Falha.hpp"
#include "tests/Parada.hpp"

namespace apurix {
namespace {

// Sets the throwing treatment for the test's lifetime and empties the loaded records after it.
class FalhaTest : public testing::Test {
  protected:
    FalhaTest() { anterior = trataParadasCom(lancaParada); }
    ~FalhaTest() override {
        trataParadasCom(anterior);
        candidatos.clear();
        partidos.clear();
        coligacoes.clear();
        leitura.reset();
    }

    // The stop that loading the text as cidade.csv gives.
    Parada paradaAoCarregar(std::string conteudo) {
        try {
            leitura.emplace("cidade.csv", std::move(conteudo), candidatos, partidos, coligacoes);
        } catch (const Parada& parada) {
            return parada;
        }
        ADD_FAILURE() << "o conteúdo foi aceito";
        return {};
    }

    TratadorDeParada anterior = nullptr;
    std::optional<Leitura> leitura;
    std::vector<Candidato*> candidatos;
    std::vector<Partido*> partidos;
    std::vector<Coligacao*> coligacoes;
};

using FalhaDeathTest = FalhaTest;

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

TEST_F(FalhaTest, EntradaInvalidaChegaAoTratadorComArquivoELinha) {
    const Parada parada = paradaAoCarregar("h\n1;1;Ana;P;5\n\n1;2;Bia;P;1,5\n");
    EXPECT_EQ("cidade.csv", parada.arquivo);
    EXPECT_EQ(4, parada.linha);
    EXPECT_EQ("o campo de votos não é um número inteiro: \"1,5\"", parada.motivo);

    const Parada utf8 = paradaAoCarregar("h\n1;1;Ana;P;5\n1;2;Jos\xE9;P;5");
    EXPECT_EQ(3, utf8.linha);
    EXPECT_EQ("o byte 0xE9 na coluna 8 ", utf8.motivo.substr(0, 24));
}

TEST_F(FalhaTest, EstouroChegaAoTratadorSemLinhaEComOArquivoNomeado) {
    // Q's votes keep the file's total in range, while P's own sum leaves it.
    leitura.emplace("cidade.csv", "h\n1;0;Cid;Q;-10\n1;1;Ana;P;9223372036854775807\n1;2;Bia;P;1\n",
                    candidatos, partidos, coligacoes);
    ASSERT_EQ(2u, partidos.size());
    const auto paradaDaSoma = [this] {
        try {
            partidos[1]->qtdVotosNominais();
        } catch (const Parada& parada) {
            return parada;
        }
        ADD_FAILURE() << "a soma não estourou";
        return Parada{};
    };
    const std::string motivo =
        "a soma dos votos do partido \"P\" ultrapassa o que o programa consegue contar (cerca de "
        "nove quintilhões, positivos ou negativos)";
    const Parada semArquivo = paradaDaSoma();
    EXPECT_EQ("", semArquivo.arquivo);
    EXPECT_EQ(0, semArquivo.linha);
    EXPECT_EQ(motivo, semArquivo.motivo);

    nomeiaArquivoDasSomas("cidade.csv");
    const Parada comArquivo = paradaDaSoma();
    nomeiaArquivoDasSomas("");
    EXPECT_EQ("cidade.csv", comArquivo.arquivo);
    EXPECT_EQ(0, comArquivo.linha);
    EXPECT_EQ(motivo, comArquivo.motivo);
}

TEST_F(FalhaDeathTest, TratadorNuloVoltaAParadaDeSempre) {
    EXPECT_EQ(&lancaParada, trataParadasCom(nullptr));
    EXPECT_EXIT(leitura.emplace("cidade.csv", "h\n1;x;Ana;P;5\n", candidatos, partidos, coligacoes),
                testing::ExitedWithCode(1),
                "^apurix: cidade\\.csv:2: o número do candidato não é um número inteiro: \"x\"\n$");
    EXPECT_EXIT(somaVerificada(std::numeric_limits<std::int64_t>::min(), -1,
                               [] { return std::string("o total"); }),
                testing::ExitedWithCode(1),
                "^apurix: o total ultrapassa o que o programa [^\n]*\n$");
    // The file whose figures are summed comes before the sum, as in the other messages.
    EXPECT_EXIT(
        {
            nomeiaArquivoDasSomas("cidade.csv");
            somaVerificada(std::numeric_limits<std::int64_t>::max(), 1,
                           [] { return std::string("o total"); });
        },
        testing::ExitedWithCode(1),
        "^apurix: cidade\\.csv: o total ultrapassa o que o programa consegue contar \\(cerca de "
        "nove quintilhões, positivos ou negativos\\)\n$");
}

// A treatment that returns does not let the run go on past a stop.
void soRegistra(std::string_view, std::int64_t, std::string_view) {}

TEST_F(FalhaDeathTest, TratadorQueRetornaNaoImpedeAParada) {
    trataParadasCom(soRegistra);
    EXPECT_EXIT(
        leitura.emplace("cidade.csv", "h\n1;1;Ana;P-Q;5\n", candidatos, partidos, coligacoes),
        testing::ExitedWithCode(1), "^apurix: cidade\\.csv:2: o campo do partido");
}

}  // namespace
}  // namespace apurix
