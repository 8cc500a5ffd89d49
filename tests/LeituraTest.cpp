// Tests of the loader: candidate lines read from a file's text, the parties and coalitions they
// bring, and the refusal of malformed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loader/Leitura.hpp"
#include "loader/Recusa.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Descritor.hpp"
#include "tests/kit/Carregamentos.hpp"

namespace apurix {
namespace {

constexpr std::string_view cabecalho = "ordem;numero;nome;partido;votos\n";

std::vector<std::string> nomes(const std::vector<Candidato*>& candidatos) {
    std::vector<std::string> resultado;
    for (const Candidato* candidato : candidatos) resultado.emplace_back(candidato->getNome());
    return resultado;
}

std::vector<std::string> nomes(const std::vector<Partido*>& partidos) {
    std::vector<std::string> resultado;
    for (const Partido* partido : partidos) resultado.emplace_back(partido->getNome());
    return resultado;
}

// What a caller's lists may hold before a load: party ALFA, in a coalition of its own, with one
// candidate, Zé, all made outside any load.
struct ListasComAlfa {
    ListasComAlfa(std::vector<Candidato*>& candidatos, std::vector<Partido*>& partidos,
                  std::vector<Coligacao*>& coligacoes) {
        antiga.setPartido(alfa);
        alfa.setColigacao(antiga);
        alfa.setCandidato(ze);
        ze.setPartido(alfa);
        candidatos = {&ze};
        partidos = {&alfa};
        coligacoes = {&antiga};
    }

    Coligacao antiga;
    Partido alfa{std::string_view("ALFA")};
    Candidato ze{true, 9, std::string_view("Zé"), 3};
};

class LeituraTest : public Carregamentos {
  protected:
    // Each coalition as the names of its parties, in list order.
    std::vector<std::vector<std::string>> membrosDasColigacoes() const {
        std::vector<std::vector<std::string>> membros;
        for (const Coligacao* coligacao : coligacoes)
            membros.push_back(nomes(coligacao->getPartido()));
        return membros;
    }

    // Where the party's coalition stands in the list of coalitions; -1 when it is not there.
    int coligacaoDe(const Partido& partido) const {
        for (std::size_t i = 0; i < coligacoes.size(); ++i) {
            if (coligacoes[i] == partido.getColigacao()) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(LeituraTest, LeOArquivoDeExemplo) {
    carrega(std::string(cabecalho) +
            "*1;45;Nome Um;ALFA - ALFA / BETA;512\n"
            "2;13;Nome Dois;BETA - ALFA / BETA;98\n"
            "3;70;Nome Tres;GAMA;101;0,5%\n");

    ASSERT_EQ((std::vector<std::string>{"Nome Um", "Nome Dois", "Nome Tres"}), nomes(candidatos));
    EXPECT_TRUE(candidatos[0]->isEleito());
    EXPECT_FALSE(candidatos[1]->isEleito());
    EXPECT_FALSE(candidatos[2]->isEleito());
    EXPECT_EQ(512, candidatos[0]->getVotos());
    EXPECT_EQ(98, candidatos[1]->getVotos());
    EXPECT_EQ(101, candidatos[2]->getVotos());
    EXPECT_EQ("Nome Um (ALFA, 512 votos) - Coligação ALFA / BETA",
              candidatos[0]->imprimeCandidato());
    EXPECT_EQ("Nome Dois (BETA, 98 votos) - Coligação ALFA / BETA",
              candidatos[1]->imprimeCandidato());
    EXPECT_EQ("Nome Tres (GAMA, 101 votos) - Coligação ", candidatos[2]->imprimeCandidato());

    // BETA's line finds the partner created by ALFA's line: no second BETA, no second coalition.
    ASSERT_EQ((std::vector<std::string>{"ALFA", "BETA", "GAMA"}), nomes(partidos));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"ALFA", "BETA"}, {"GAMA"}}),
              membrosDasColigacoes());
    for (std::size_t i = 0; i < partidos.size(); ++i) {
        EXPECT_EQ(std::vector<Candidato*>{candidatos[i]}, partidos[i]->getCandidato())
            << "partido: " << partidos[i]->getNome();
    }
    EXPECT_EQ(0, coligacaoDe(*partidos[0]));
    EXPECT_EQ(0, coligacaoDe(*partidos[1]));
    EXPECT_EQ(1, coligacaoDe(*partidos[2]));
}

TEST_F(LeituraTest, LinhasTerminadasEmCrLfValemComoAsTerminadasEmLf) {
    carrega(std::string(cabecalho) +
            "*1;45;Nome Um;ALFA - ALFA / BETA;512\n"
            "\n"
            "2;13;Nome Dois;BETA;98\n"
            "3;70;Nome Tres;GAMA;101;0,5%\n");
    const std::vector<std::string> esperado = retrato();

    carrega(
        "ordem;numero;nome;partido;votos\r\n"
        "*1;45;Nome Um;ALFA - ALFA / BETA;512\r\n"
        "\r\n"
        "2;13;Nome Dois;BETA;98\r\n"
        "3;70;Nome Tres;GAMA;101;0,5%\r\n");
    EXPECT_EQ(esperado, retrato());
}

// A block's line ends are taken a stretch at a time, of some KiB: LF, CR LF and CR in turn at
// every place of the windows of 64 bytes, and at each multiple of 4 KiB a CR LF cut in two, a CR
// alone before it or an LF after it, give the lines of the same file with LF alone, and the same
// line refused for a byte that is not UTF-8 after them.
TEST_F(LeituraTest, FinsDeLinhaEmQualquerLugarDosTrechos) {
    const std::string_view fins[] = {"\n", "\r\n", "\r"};
    std::string misturado(cabecalho);
    std::string soLf(cabecalho);
    const auto poe = [&](const std::string& linha, std::string_view fim) {
        misturado += linha + std::string(fim);
        soLf += linha + "\n";
    };
    std::size_t k = 1;
    for (std::size_t corte = 1; corte <= 16; ++corte) {
        // The line end that the multiple of 4096 falls in or just after.
        const std::string_view fim = fins[corte % 3];
        const std::size_t onde = corte * 4096 - (fim == "\n" ? 0 : 1);
        for (; misturado.size() + 100 < onde; ++k) {
            const std::string n = std::to_string(k);
            poe(n + ";" + n + ";Nome " + std::string(k % 64, 'a') + ";P;" + n, fins[k % 3]);
        }
        const std::string n = std::to_string(k++);
        const std::string antes = n + ";" + n + ";Nome ";
        const std::string depois = ";P;" + n;
        const std::size_t nome = onde - misturado.size() - antes.size() - depois.size();
        poe(antes + std::string(nome, 'b') + depois, fim);
    }
    carrega(soLf);
    const std::vector<std::string> esperado = retrato();
    carrega(misturado);
    EXPECT_EQ("", recusa());
    EXPECT_EQ(esperado, retrato());

    const std::string ruim = "1;1;Jos\xE9;P;5";
    carrega(soLf + ruim + "\n");
    const std::string recusaEsperada = recusa();
    EXPECT_TRUE(recusaEsperada.starts_with("cidade.csv:" + std::to_string(k + 1) + ": o byte 0xE9"))
        << recusaEsperada;
    carrega(misturado + ruim + "\r");
    EXPECT_EQ(recusaEsperada, recusa());
}

TEST_F(LeituraTest, LeTodaLinhaNaoVaziaDepoisDoCabecalho) {
    struct Caso {
        std::string_view conteudo;
        std::vector<std::string> esperado;
    };
    // First lines longer than the stretches the load takes a block in.
    const std::string cabecalhoLongo = std::string(40'000, 'h') + "\n1;1;Ana;P;5\n";
    const std::string candidatoLongo = "1;1;" + std::string(40'000, 'a') + ";P;5\n1;2;Bia;P;6\n";
    const Caso casos[] = {
        {cabecalhoLongo, {"Ana"}},
        {candidatoLongo, {"Bia"}},
        {"h\n1;1;Ana;P;5\n1;2;Bia;P;6\n", {"Ana", "Bia"}},
        {"h\n1;1;Ana;P;5\n1;2;Bia;P;6", {"Ana", "Bia"}},
        {"h\n\n1;1;Ana;P;5\n\n\n1;2;Bia;P;6\n\n", {"Ana", "Bia"}},
        {"h\r\n1;1;Ana;P;5\r\n1;2;Bia;P;6", {"Ana", "Bia"}},
        {"1;1;Ana;P;5\n1;2;Bia;P;6\n", {"Bia"}},  // the first line is the header, whatever it holds
        {"\n1;1;Ana;P;5", {"Ana"}},
    };
    for (const Caso& caso : casos) {
        carrega(std::string(caso.conteudo));
        EXPECT_EQ(caso.esperado, nomes(candidatos)) << "conteúdo: " << caso.conteudo;
    }
}

TEST_F(LeituraTest, ArquivoSemLinhasDeCandidatoNaoCriaNada) {
    // The header is never read, so not even a malformed one is refused.
    const std::string_view casos[] = {
        "", "\n", "\n\n\n", "ordem;numero", "ordem;numero\n", "ordem;numero\r\n", "x-y\n\r\n\n",
    };
    for (std::string_view conteudo : casos) {
        testing::internal::CaptureStderr();
        carrega(std::string(conteudo));
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "conteúdo: " << conteudo;
        EXPECT_TRUE(candidatos.empty()) << "conteúdo: " << conteudo;
        EXPECT_TRUE(partidos.empty()) << "conteúdo: " << conteudo;
        EXPECT_TRUE(coligacoes.empty()) << "conteúdo: " << conteudo;
    }
}

TEST_F(LeituraTest, NomesFicamComoEstaoECamposAlemDoQuintoSaoIgnorados) {
    carrega(std::string(cabecalho) +
            "1;1;  Nome com brancos  ;P;5\n"
            "1;2;Ana - Maria;P;6;0,5%;-;x-y;;\n"
            "1;3;Ana - Maria;P;7\n");

    EXPECT_EQ((std::vector<std::string>{"  Nome com brancos  ", "Ana - Maria", "Ana - Maria"}),
              nomes(candidatos));
    ASSERT_EQ(std::vector<std::string>{"P"}, nomes(partidos));
    EXPECT_EQ(candidatos, partidos[0]->getCandidato());
    EXPECT_EQ("Ana - Maria (P, 6 votos) - Coligação ", candidatos[1]->imprimeCandidato());
}

TEST_F(LeituraTest, EleitoQuandoOPrimeiroCaractereEAsterisco) {
    struct Caso {
        std::string_view marcador;
        bool eleito;
    };
    const Caso casos[] = {
        {"*", true},   {"*12", true}, {"**", true},  {"", false},
        {"12", false}, {" *", false}, {"1*", false}, {"*\xCC\x81", false},  // * + U+0301
    };
    std::string conteudo(cabecalho);
    for (const Caso& caso : casos) conteudo += std::string(caso.marcador) + ";1;Ana;P;5\n";
    carrega(conteudo);

    ASSERT_EQ(std::size(casos), candidatos.size());
    for (std::size_t i = 0; i < candidatos.size(); ++i) {
        EXPECT_EQ(casos[i].eleito, candidatos[i]->isEleito()) << "marcador: " << casos[i].marcador;
    }
}

TEST_F(LeituraTest, LeNumeroEVotosComoInteirosDecimais) {
    constexpr std::int64_t maximo = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
    struct Caso {
        std::string_view numero;
        std::string_view votos;
        std::int64_t lidos;
    };
    // The number has no getter: a case passes for it when the line is accepted.
    const Caso casos[] = {
        {"045", "045", 45},
        {"+7", "+7", 7},
        {"-7", "-7", -7},
        {"-0", "987", 987},
        {"0", "1.2.3", 123},
        {"1", "9.87", 987},
        {"1", ".5.", 5},
        // The lowest first, so that the file's total stays in range.
        {"-9223372036854775808", "-9223372036854775808", minimo},
        {"9223372036854775807", "9.223.372.036.854.775.807", maximo},
    };
    std::string conteudo(cabecalho);
    for (const Caso& caso : casos) {
        conteudo += "1;" + std::string(caso.numero) + ";Ana;P;" + std::string(caso.votos) + "\n";
    }
    carrega(conteudo);

    ASSERT_EQ(std::size(casos), candidatos.size());
    for (std::size_t i = 0; i < candidatos.size(); ++i) {
        EXPECT_EQ(casos[i].lidos, candidatos[i]->getVotos()) << "votos: " << casos[i].votos;
    }
}

TEST_F(LeituraTest, TextoDaColigacaoDaOsMembros) {
    struct Caso {
        std::string_view campo;
        std::vector<std::string> partidos;
        std::vector<std::string> membros;
    };
    const Caso casos[] = {
        {"ALFA", {"ALFA"}, {"ALFA"}},
        {"ALFA / BETA",
         {"ALFA / BETA"},
         {"ALFA / BETA"}},  // no hyphen: the whole field is the party
        {"ALFA - ALFA", {"ALFA"}, {"ALFA"}},
        {"ALFA - ALFA / BETA", {"ALFA", "BETA"}, {"ALFA", "BETA"}},
        {"ALFA - BETA / ALFA", {"ALFA", "BETA"}, {"BETA", "ALFA"}},
        // The party's coalition lists only the partners when the text omits the party.
        {"ALFA - BETA / GAMA", {"ALFA", "BETA", "GAMA"}, {"BETA", "GAMA"}},
        {"ALFA - ALFA / BETA / ALFA", {"ALFA", "BETA"}, {"ALFA", "BETA", "ALFA"}},
        {"ALFA - BETA / BETA", {"ALFA", "BETA", "BETA"}, {"BETA", "BETA"}},
        {"ALFA - BETA - GAMA / DELTA", {"ALFA", "BETA"}, {"BETA"}},
        {"ALFA - BETA/GAMA", {"ALFA", "BETA/GAMA"}, {"BETA/GAMA"}},
        {"ALFA - ", {"ALFA", ""}, {""}},
        {" - ALFA", {"", "ALFA"}, {"ALFA"}},
        {"ALFA-BETA - GAMA", {"ALFA-BETA", "GAMA"}, {"GAMA"}},
        {"A-B-C-D-E - F-G - H", {"A-B-C-D-E", "F-G"}, {"F-G"}},  // more hyphens than the scan keeps
        {"ALFA -BETA - GAMA", {"ALFA -BETA", "GAMA"}, {"GAMA"}},
        {"ALFA - BETA -", {"ALFA", "BETA -"}, {"BETA -"}},
        // The party is named again in its coalition with the accent decomposed.
        {"JOS\xC3\x89 - JOSE\xCC\x81 / BETA", {"JOS\xC3\x89", "BETA"}, {"JOS\xC3\x89", "BETA"}},
    };
    for (const Caso& caso : casos) {
        carrega(std::string(cabecalho) + "1;1;Ana;" + std::string(caso.campo) + ";5\n");
        // Hyphens in the name come before those of the party field and must not be taken for
        // them.
        const std::vector<std::string> partidosSemHifensNoNome = nomes(partidos);
        carrega(std::string(cabecalho) + "1;1;Ana-Maria-da-Silva-Souza;" + std::string(caso.campo) +
                ";5\n");
        EXPECT_EQ(partidosSemHifensNoNome, nomes(partidos)) << "partido: " << caso.campo;
        carrega(std::string(cabecalho) + "1;1;Ana;" + std::string(caso.campo) + ";5\n");

        ASSERT_EQ(caso.partidos, nomes(partidos)) << "partido: " << caso.campo;
        EXPECT_EQ(std::vector<std::vector<std::string>>{caso.membros}, membrosDasColigacoes())
            << "partido: " << caso.campo;
        // The candidate's party comes first; the partners wait for candidates of their own.
        EXPECT_EQ(candidatos, partidos[0]->getCandidato()) << "partido: " << caso.campo;
        for (std::size_t i = 1; i < partidos.size(); ++i) {
            EXPECT_TRUE(partidos[i]->getCandidato().empty()) << "partido: " << caso.campo;
        }
        for (const Partido* partido : partidos) {
            EXPECT_EQ(0, coligacaoDe(*partido)) << "partido: " << caso.campo;
        }
        const std::string inicioDaLinha = "Ana (" + caso.partidos[0] + ", 5 votos) - Coligação ";
        EXPECT_EQ(inicioDaLinha, candidatos[0]->imprimeCandidato().substr(0, inicioDaLinha.size()))
            << "partido: " << caso.campo;
    }
}

// The loader joins the names of a coalition it makes, knowing which are equivalent.
TEST_F(LeituraTest, NomesDaColigacaoJuntadosComoOModeloOsJunta) {
    const struct {
        std::string_view campo;
        std::string_view nomes;
    } casos[] = {
        {"X - A / B", "A / B"},
        {"X - A", "A"},
        {"X - ", ""},
        {"ALFA - ALFA / BETA / ALFA", "ALFABETA / ALFA"},
        {"JOS\xC3\x89 - JOSE\xCC\x81 / BETA / JOSE\xCC\x81",
         "JOS\xC3\x89"
         "BETA / JOS\xC3\x89"},
        {"X - \xC3\x89 / B / E\xCC\x81",
         "\xC3\x89"
         "B / E\xCC\x81"},
        {"X - E\xCC\x81 / \xC3\x89", "E\xCC\x81\xC3\x89"},
        {"X - A / X", "A / X"},
        // The party among its members is shown as the party is written, not as the member is.
        {"E\xCC\x81 - B / \xC3\x89", "B / E\xCC\x81"},
        {"E\xCC\x81 - \xC3\x89 / B", "E\xCC\x81 / B"},
    };
    for (const auto& caso : casos) {
        carrega(std::string(cabecalho) + "1;1;Ana;" + std::string(caso.campo) + ";5\n");
        ASSERT_EQ(1u, coligacoes.size()) << "partido: " << caso.campo;
        EXPECT_EQ(caso.nomes, coligacoes[0]->nomesGuardados()) << "partido: " << caso.campo;
        // The same members attached one by one are joined alike.
        Coligacao copia;
        for (Partido* membro : coligacoes[0]->getPartido()) copia.setPartido(*membro);
        EXPECT_EQ(caso.nomes, copia.nomesDosPartidos()) << "partido: " << caso.campo;
    }
}

TEST_F(LeituraTest, PartidoConhecidoRecebeOCandidatoSemCriarNada) {
    carrega(std::string(cabecalho) +
            "1;1;Ana;ALFA - ALFA / BETA;10\n"
            "2;2;Bia;ALFA - ALFA / GAMA;20\n"
            "3;3;Caio;ALFA;30\n"
            "4;4;Duda;BETA - DELTA;40\n"
            "5;5;Eva;BETA;50\n");

    ASSERT_EQ((std::vector<std::string>{"ALFA", "BETA"}), nomes(partidos));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"ALFA", "BETA"}}), membrosDasColigacoes());
    EXPECT_EQ((std::vector<std::string>{"Ana", "Bia", "Caio"}), nomes(partidos[0]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Duda", "Eva"}), nomes(partidos[1]->getCandidato()));
    EXPECT_EQ("Caio (ALFA, 30 votos) - Coligação ALFA / BETA", candidatos[2]->imprimeCandidato());
    EXPECT_EQ("Duda (BETA, 40 votos) - Coligação ALFA / BETA", candidatos[3]->imprimeCandidato());
}

TEST_F(LeituraTest, ParceiroComNomeDeUmPartidoExistenteEOutroPartido) {
    carrega(std::string(cabecalho) +
            "1;1;Ana;ALFA - ALFA / BETA;10\n"
            "2;2;Bia;GAMA - GAMA / ALFA;20\n"
            "3;3;Caio;ALFA;30\n");

    ASSERT_EQ((std::vector<std::string>{"ALFA", "BETA", "GAMA", "ALFA"}), nomes(partidos));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"ALFA", "BETA"}, {"GAMA", "ALFA"}}),
              membrosDasColigacoes());
    EXPECT_EQ(1, coligacaoDe(*partidos[3]));
    // Both parties named ALFA take Caio; Caio keeps the later one, of GAMA's coalition.
    EXPECT_EQ((std::vector<std::string>{"Ana", "Caio"}), nomes(partidos[0]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Caio"}), nomes(partidos[3]->getCandidato()));
    EXPECT_EQ("Ana (ALFA, 10 votos) - Coligação ALFA / BETA", candidatos[0]->imprimeCandidato());
    EXPECT_EQ("Caio (ALFA, 30 votos) - Coligação GAMA / ALFA", candidatos[2]->imprimeCandidato());
}

// The parties take their candidates once the file is read, and still each in file order, also
// when a name comes to be borne by more parties as the file goes on.
TEST_F(LeituraTest, PartidosDeUmNomeRecebemOsCandidatosNaOrdemDoArquivo) {
    carrega(std::string(cabecalho) +
            "1;1;Ana;ALFA;10\n"
            "2;2;Bia;GAMA - GAMA / ALFA;20\n"
            "*3;3;Caio;ALFA;30\n"
            "4;4;Duda;ALFA;40\n"
            "5;5;Eva;BETA - BETA / ALFA;1\n"
            "6;6;Fabi;ALFA;2\n"
            "7;7;Gil;GAMA;3\n");
    ASSERT_EQ((std::vector<std::string>{"ALFA", "GAMA", "ALFA", "BETA", "ALFA"}), nomes(partidos));
    EXPECT_EQ((std::vector<std::string>{"Ana", "Caio", "Duda", "Fabi"}),
              nomes(partidos[0]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Bia", "Gil"}), nomes(partidos[1]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Caio", "Duda", "Fabi"}),
              nomes(partidos[2]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Eva"}), nomes(partidos[3]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Fabi"}), nomes(partidos[4]->getCandidato()));
    EXPECT_EQ(82, partidos[0]->qtdVotosNominais());
    EXPECT_EQ(72, partidos[2]->qtdVotosNominais());
    EXPECT_EQ(1, partidos[2]->qtdCandidatosEleitos());
    EXPECT_EQ("Fabi (ALFA, 2 votos) - Coligação BETA / ALFA", candidatos[5]->imprimeCandidato());
}

TEST_F(LeituraTest, PartidosSaoIguaisPorEquivalenciaCanonica) {
    carrega(std::string(cabecalho) +
            "1;1;Ana;ALFA - ALFA / JOSE\xCC\x81;10\n"  // E + U+0301
            "2;2;Bia;JOS\xC3\x89;20\n"                 // U+00C9
            "3;3;Caio;JOSE\xCC\x81;30\n"
            "4;4;Duda;alfa;40\n"
            "5;5;Eva;ALFA ;50\n"
            "6;6;Fabio; ALFA;60\n"
            "7;7;Gil;AL FA;70\n");

    // Case and blanks count: only the two spellings of JOSÉ name the same party.
    ASSERT_EQ((std::vector<std::string>{"ALFA", "JOSE\xCC\x81", "alfa", "ALFA ", " ALFA", "AL FA"}),
              nomes(partidos));
    EXPECT_EQ((std::vector<std::string>{"Bia", "Caio"}), nomes(partidos[1]->getCandidato()));
    EXPECT_EQ(5u, coligacoes.size());
    for (std::size_t i = 2; i < partidos.size(); ++i) {
        EXPECT_EQ(std::vector<Candidato*>{candidatos[i + 1]}, partidos[i]->getCandidato())
            << "partido: " << partidos[i]->getNome();
    }
}

// Names alike in their length, their ends or the bytes a short one is known by are still two
// parties, also when the lines between them are few.
TEST_F(LeituraTest, NomesParecidosSaoPartidosDistintos) {
    const std::pair<std::string_view, std::string_view> pares[] = {
        {"ABC", "AXC"},
        {"AB", "BA"},
        {"A", "AA"},
        {"AAAAAAAA", "AAAAAAAAA"},
        {"AAAAAAAAA", "AAAAAAAAAA"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGXIJKLMNOP"},
        {"PARTIDO DO POVO UNIDO", "PARTIDO DO PAVO UNIDO"},
        {"PARTIDO DO POVO UNIDO", "PARTIDO DO POVO UNIDO "},
    };
    for (const auto& [um, outro] : pares) {
        SCOPED_TRACE(std::string(um) + " | " + std::string(outro));
        const std::string x(um);
        const std::string y(outro);
        carrega(std::string(cabecalho) + "1;1;Ana;" + x + ";10\n2;2;Bia;" + y + " - " + y + " / " +
                x + ";20\n3;3;Caio;" + x + ";30\n4;4;Duda;" + y + ";40\n");
        ASSERT_EQ((std::vector<std::string>{x, y, x}), nomes(partidos));
        EXPECT_EQ((std::vector<std::string>{"Ana", "Caio"}), nomes(partidos[0]->getCandidato()));
        EXPECT_EQ((std::vector<std::string>{"Bia", "Duda"}), nomes(partidos[1]->getCandidato()));
        EXPECT_EQ((std::vector<std::string>{"Caio"}), nomes(partidos[2]->getCandidato()));
        limpa();
    }
}
TEST_F(LeituraTest, AchaOsPartidosQueAsListasJaTinham) {
    ListasComAlfa ja(candidatos, partidos, coligacoes);

    acrescenta(std::string(cabecalho) +
               "1;1;Ana;ALFA - ALFA / BETA;10\n"
               "2;2;Bia;BETA;20\n");
    acrescenta(std::string(cabecalho) + "3;3;Caio;BETA;30\n", "outra.csv");

    EXPECT_EQ((std::vector<std::string>{"Zé", "Ana", "Bia", "Caio"}), nomes(candidatos));
    ASSERT_EQ((std::vector<std::string>{"ALFA", "BETA"}), nomes(partidos));
    EXPECT_EQ(&ja.alfa, partidos[0]);
    EXPECT_EQ(&ja.antiga, coligacoes[0]);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"ALFA"}, {"BETA"}}), membrosDasColigacoes());
    EXPECT_EQ((std::vector<std::string>{"Zé", "Ana"}), nomes(ja.alfa.getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Bia", "Caio"}), nomes(partidos[1]->getCandidato()));
}

// Parties of one name that the lists held, with candidates, take the file's after theirs, as
// those made by the file do; a second file then adds to all of them.
TEST_F(LeituraTest, PartidosDeUmNomeQueAsListasJaTinhamRecebemOsDoArquivo) {
    ListasComAlfa ja(candidatos, partidos, coligacoes);

    acrescenta(std::string(cabecalho) +
               "1;1;Ana;ALFA;10\n"
               "2;2;Bia;GAMA - GAMA / ALFA;20\n"
               "*3;3;Caio;ALFA;30\n"
               "4;4;Duda;BETA - BETA / ALFA;1\n"
               "5;5;Eva;ALFA;2\n");
    ASSERT_EQ((std::vector<std::string>{"ALFA", "GAMA", "ALFA", "BETA", "ALFA"}), nomes(partidos));
    EXPECT_EQ((std::vector<std::string>{"Zé", "Ana", "Caio", "Eva"}),
              nomes(ja.alfa.getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Caio", "Eva"}), nomes(partidos[2]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Eva"}), nomes(partidos[4]->getCandidato()));
    EXPECT_EQ(45, ja.alfa.qtdVotosNominais());
    EXPECT_EQ(2, ja.alfa.qtdCandidatosEleitos());
    EXPECT_EQ(32, partidos[2]->qtdVotosNominais());
    EXPECT_EQ(1, partidos[2]->qtdCandidatosEleitos());
    EXPECT_EQ(partidos[4], candidatos[5]->partidoLigado());

    acrescenta(std::string(cabecalho) + "6;6;Fabi;ALFA;7\n7;7;Gil;GAMA;8\n", "outra.csv");
    EXPECT_EQ((std::vector<std::string>{"Zé", "Ana", "Caio", "Eva", "Fabi"}),
              nomes(ja.alfa.getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Caio", "Eva", "Fabi"}),
              nomes(partidos[2]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Eva", "Fabi"}), nomes(partidos[4]->getCandidato()));
    EXPECT_EQ((std::vector<std::string>{"Bia", "Gil"}), nomes(partidos[1]->getCandidato()));
    EXPECT_EQ(39, partidos[2]->qtdVotosNominais());
    EXPECT_EQ(9, partidos[4]->qtdVotosNominais());
}

// Everything a load makes, the lists it grows and the names it joins included, lies in the
// loader's arena and goes with it: the arena of the program, which lasts until the end, takes
// none of it, not even for the parties the lists held before.
TEST_F(LeituraTest, NadaDaCargaFicaNaArenaDoPrograma) {
    ListasComAlfa ja(candidatos, partidos, coligacoes);
    const std::size_t antes = Arena::doPrograma().emUso();

    std::string conteudo(cabecalho);
    for (int k = 0; k < 40; ++k) {
        conteudo += std::to_string(k) + ";1;Ana;ALFA;1\n";
        conteudo += std::to_string(k) + ";2;Bia;B" + std::to_string(k) +
                    " - A / B / C / JOSE\xCC\x81 / ALFA;2\n";
        conteudo += std::to_string(k) + ";3;Caio;JOS\xC3\x89;3\n";
    }
    acrescenta(conteudo);
    ASSERT_EQ("", recusa());
    EXPECT_EQ(121u, candidatos.size());
    EXPECT_EQ(antes, Arena::doPrograma().emUso());
}

TEST_F(LeituraTest, LinhaComMenosDeCincoCamposERecusada) {
    carrega(std::string(cabecalho) + "*1;45;Nome Um;ALFA;512\n1;45;Nome;ALFA\n");
    EXPECT_EQ(
        "cidade.csv:3: a linha tem 4 campos, mas uma linha de candidato precisa de pelo menos 5, "
        "separados por \";\" (eleito;número;nome;partido;votos): \"1;45;Nome;ALFA\"",
        recusa());
}

TEST_F(LeituraTest, ConteudoMalFormadoERecusadoNaLinhaDoErro) {
    const std::string inicio = std::string(cabecalho) + "*1;45;Nome Um;ALFA;512\n";
    std::string longa;
    for (int i = 0; i < 50; ++i) longa += "ç";
    std::string citadaLonga = "\"";
    for (int i = 0; i < 40; ++i) citadaLonga += "ç";
    citadaLonga += "…\"";

    struct Caso {
        std::string conteudo;
        int linha;
        std::string_view motivo;
        std::string citado;
    };
    const Caso casos[] = {
        {inicio + "   \n", 3, "a linha tem 1 campo,", "\"   \""},
        {inicio + longa + "\n", 3, "a linha tem 1 campo,", citadaLonga},
        {inicio + "1;4a5;Nome;ALFA;10\n", 3, "o número do candidato não é", "\"4a5\""},
        {inicio + "1;;Nome;ALFA;10\n", 3, "o número do candidato não é", "\"\""},
        {inicio + "1; 45;Nome;ALFA;10\n", 3, "o número do candidato não é", "\" 45\""},
        {inicio + "1;1.234;Nome;ALFA;10\n", 3, "o número do candidato não é", "\"1.234\""},
        {inicio + "1;+;Nome;ALFA;10\n", 3, "o número do candidato não é", "\"+\""},
        {inicio + "1;4\t5;Nome;ALFA;10\n", 3, "o número do candidato não é", "\"4\\t5\""},
        {inicio + "1;9223372036854775808;Nome;ALFA;10\n", 3, "o número do candidato ultrapassa",
         "\"9223372036854775808\""},
        {inicio + "1;-9223372036854775809;Nome;ALFA;10\n", 3, "o número do candidato ultrapassa",
         "\"-9223372036854775809\""},
        {inicio + "1;45;Nome;ALFA;12,5\n", 3, "o campo de votos não é", "\"12,5\""},
        {inicio + "1;45;Nome;ALFA;.\n", 3, "o campo de votos não é", "\".\""},
        {inicio + "1;45;Nome;ALFA;\n", 3, "o campo de votos não é", "\"\""},
        {inicio + "1;45;Nome;ALFA;9.223.372.036.854.775.808\n", 3, "o campo de votos ultrapassa",
         "\"9.223.372.036.854.775.808\""},
        {inicio + "1;45;Nome;ALFA-BETA;10\n", 3, "o campo do partido", "\"ALFA-BETA\""},
        {inicio + "1;45;Nome;ALFA -BETA;10\n", 3, "o campo do partido", "\"ALFA -BETA\""},
        // Empty lines count in the line number; the line end is not part of the quoted line.
        {inicio + "\n\n1;45;Nome;ALFA;x\n", 5, "o campo de votos não é", "\"x\""},
        {"h\r\n\r\n1;1;Ana;P;5\r\n\r\n1;2;Bia;P\r\n", 5, "a linha tem 4 campos,", "\"1;2;Bia;P\""},
        // A last line without a line feed is read like any other.
        {inicio + "1;x;Nome;ALFA;10", 3, "o número do candidato não é", "\"x\""},
    };
    for (const Caso& caso : casos) {
        carrega(caso.conteudo);
        const std::optional<Recusa>& recusada = leituras.back().getRecusa();
        ASSERT_TRUE(recusada) << "conteúdo: " << caso.conteudo;
        EXPECT_EQ("cidade.csv", recusada->arquivo) << "conteúdo: " << caso.conteudo;
        EXPECT_EQ(caso.linha, recusada->linha) << "conteúdo: " << caso.conteudo;
        EXPECT_TRUE(recusada->motivo.starts_with(caso.motivo)) << recusada->motivo;
        EXPECT_TRUE(recusada->motivo.ends_with(": " + caso.citado)) << recusada->motivo;
    }
}

TEST_F(LeituraTest, Utf8InvalidoERecusadoNaLinhaENaColuna) {
    // ç and ã in Latin-1 after a José written in UTF-8: the column counts characters, not bytes.
    carrega(std::string(cabecalho) +
            "*1;45;Nome Um;ALFA;512\n"
            "2;13;José Concei\xE7\xE3o;BETA;98\n");
    EXPECT_EQ(
        "cidade.csv:3: o byte 0xE7 na coluna 17 não é UTF-8 válido; se o arquivo foi salvo em "
        "ISO-8859-1 ou Windows-1252, converta-o com: iconv -f WINDOWS-1252 -t UTF-8 'cidade.csv' "
        "> 'cidade.csv.utf8'",
        recusa());

    // The header is never read, yet it must be UTF-8 too. The suggested command quotes the name.
    acrescenta("ordem;n\xFAmero;nome;partido;votos\n1;1;Ana;P;5\n", "são bento d'água.csv");
    EXPECT_EQ(
        "são bento d'água.csv:1: o byte 0xFA na coluna 8 não é UTF-8 válido; se o arquivo foi "
        "salvo em ISO-8859-1 ou Windows-1252, converta-o com: iconv -f WINDOWS-1252 -t UTF-8 "
        "'são bento d'\\''água.csv' > 'são bento d'\\''água.csv.utf8'",
        recusa());
}

// Each party keeps its total, so a sum out of range is found once the lists are whole, in the
// order the summaries would meet it: the coalitions, each member's own sum before theirs, then the
// parties outside them. The file as a whole is to blame, no line of it.
TEST_F(LeituraTest, SomaForaDoIntervaloERecusadaSemLinha) {
    const std::string alem =
        " ultrapassa o que o programa consegue contar (cerca de nove quintilhões, positivos ou "
        "negativos)";
    constexpr std::string_view maximo = "9223372036854775807";
    struct Caso {
        std::string conteudo;
        std::string mensagem;
    };
    const Caso casos[] = {
        // Q's votes keep the file's total in range, while P's own sum leaves it.
        {"h\n1;0;Cid;Q;-10\n1;1;Ana;P;" + std::string(maximo) + "\n1;2;Bia;P;1\n",
         "cidade.csv: a soma dos votos do partido \"P\"" + alem},
        {"h\n1;0;Cid;Q - P / Q;-10\n1;1;Ana;P;" + std::string(maximo) + "\n1;2;Bia;Q;10\n" +
             "1;3;Bia;R;-" + std::string(maximo) + "\n1;4;Caio;Q;1\n",
         "cidade.csv: a soma dos votos da coligação \"P / Q\"" + alem},
        // Q's coalition holds R alone: Q's sum is met among the parties.
        {"h\n1;0;Cid;Q - R;0\n1;1;Ana;Q;" + std::string(maximo) + "\n1;2;Bia;S;-100\n1;3;Bia;Q;1\n",
         "cidade.csv: a soma dos votos do partido \"Q\"" + alem},
    };
    for (const Caso& caso : casos) {
        carrega(caso.conteudo);
        const std::optional<Recusa>& recusada = leituras.back().getRecusa();
        ASSERT_TRUE(recusada) << caso.conteudo;
        EXPECT_EQ(0, recusada->linha) << caso.conteudo;
        EXPECT_EQ(caso.mensagem, recusada->mensagem()) << caso.conteudo;
    }
}

// A file of several megabytes, read from disk in blocks: lines cross the blocks' ends, one line
// is longer than a block, the endings mix CRLF and LF, and the last line has no line feed.
// `depoisDe45000`, when given, is one more line after candidate 45,000, which is line 45,004.
std::string arquivoGrande(std::string_view depoisDe45000 = {}) {
    std::string conteudo(cabecalho);
    // Appended piece by piece: g++ 12 gives a false -Wrestrict on `"P" + std::string`.
    const auto numero = [&conteudo](int n) { conteudo += std::to_string(n); };
    for (int k = 0; k < 60000; ++k) {
        if (k % 7 == 0) conteudo += '*';
        numero(k);
        conteudo += ';';
        numero(100 + k);
        conteudo += k % 5 == 0 ? ";Jose\xCC\x81 " : ";José ";  // decomposed and precomposed
        numero(k % 1000);
        conteudo += ";P";
        numero(k % 13);
        conteudo += " - P";
        numero(k % 13);
        conteudo += " / Q";
        numero(k % 3);
        conteudo += ';';
        numero(k % 997);
        conteudo += k % 2 == 0 ? ".0\r\n" : ".0\n";
        if (k == 30000) {
            conteudo += "1;1;";
            conteudo.append(std::size_t{3} << 20, 'x');
            conteudo += ";P1;7\n";
        }
        if (k == 45000 && !depoisDe45000.empty()) {
            conteudo += depoisDe45000;
            conteudo += '\n';
        }
    }
    conteudo += "9;9;Último;P0;1";
    return conteudo;
}

TEST_F(LeituraTest, ArquivoLidoDoDiscoDaOQueOTextoInteiroDa) {
    const std::string conteudo = arquivoGrande();
    carrega(conteudo);
    const std::vector<std::string> esperado = retrato();
    ASSERT_EQ(60002u, candidatos.size());

    carregaDoDisco(conteudo);
    EXPECT_EQ(esperado, retrato());
}

// Blocks of every size from one byte up, read or cut from the file mapped: a block ends at every
// place of each file, between a CR and its LF, inside a quoted field or a character of several
// bytes, and the reader cuts it after its last whole line, or grows it for a longer one. The lines
// read, and the line refused and why, are those of the whole text read at once.
TEST_F(LeituraTest, BlocosDeQualquerTamanhoDaoOQueOTextoInteiroDa) {
    using namespace std::string_literals;
    const std::string conteudos[] = {
        "ordem;numero;nome;partido;votos\r\n*1;45;José;\"ALFA - ALFA / BETA\";1.500\r"
        "2;13;\"Bê; \"\"Dias\"\"\";BETA - ALFA / BETA;300\n\r\n\r3;70;Zoë;GAMA;101\r",
        "h\n*1;1;Ana;P;5\r\n;;;;\n2;2;Ç;\"P - Q\";6",
        // Refused after a line of good UTF-8: the file mixes encodings.
        "h\r\n1;1;Ana Luísa;P;5\r\n2;2;Jos\xE9;P;6\r\n",
        "h\r1;1;\"A\"\"B\";P - P / Q;5\r\r\n1;x;B;P;5\r\n1;y;C;P;5\r", "h\n1;1;\"Ana;P;5\n",
        "o\0r\0d\0\n\0*\0001\0;\0004\0\n\0"s,  // UTF-16 without its mark
    };
    for (const std::string& conteudo : conteudos) {
        carrega(conteudo);
        const std::vector<std::string> esperado = retrato();
        const std::optional<Recusa> recusaEsperada = leituras.back().getRecusa();
        const Descritor arquivo(::memfd_create("cidade.csv", MFD_CLOEXEC));
        ASSERT_EQ(static_cast<ssize_t>(conteudo.size()),
                  ::write(arquivo.get(), conteudo.data(), conteudo.size()));
        for (const Leitura::Modo modo : {Leitura::Modo::emBlocos, Leitura::Modo::mapeado}) {
            for (std::size_t tamanho = 1; tamanho <= conteudo.size() + 1; ++tamanho) {
                ASSERT_EQ(0, ::lseek(arquivo.get(), 0, SEEK_SET));
                limpa();
                leituras.emplace_back("cidade.csv", arquivo.get(), tamanho, candidatos, partidos,
                                      coligacoes, modo);
                const auto caso = [&] {
                    return (modo == Leitura::Modo::mapeado ? "mapeado, " : "lido, ") +
                           std::string("blocos de ") + std::to_string(tamanho) + ": " + conteudo;
                };
                EXPECT_EQ(esperado, retrato()) << caso();
                EXPECT_EQ(recusaEsperada, leituras.back().getRecusa()) << caso();
            }
        }
    }
}

// A file of some pages, its elected candidate on the first and the most voted on the last; the
// quoted party fields are made anew, the rest lies in the file.
std::string arquivoDePaginas() {
    std::string conteudo = std::string(cabecalho) + "*1;1;Ana;\"P - P / Q\"\"\";5\n";
    while (conteudo.size() < 3 * 4096) conteudo += "2;2;Bia;\"Q\"\"\";3\n";
    conteudo += "3;3;Caio;R;40\n";
    return conteudo;
}

// A file open in memory, which the test may change under the load.
Descritor arquivoNaMemoria(const std::string& conteudo) {
    Descritor arquivo(::memfd_create("cidade.csv", MFD_CLOEXEC));
    EXPECT_EQ(static_cast<ssize_t>(conteudo.size()),
              ::write(arquivo.get(), conteudo.data(), conteudo.size()));
    return arquivo;
}

// The names the report shows are copied apart from a file mapped, which may then change or
// shrink to nothing: they read as they were, and the file changed is refused.
TEST_F(LeituraTest, OQueORelatorioMostraFicaForaDoArquivoMapeado) {
    const Descritor arquivo = arquivoNaMemoria(arquivoDePaginas());
    leituras.emplace_back("cidade.csv", arquivo.get(), 256, candidatos, partidos, coligacoes,
                          Leitura::Modo::mapeado);
    ASSERT_EQ("", recusa());
    const std::string linhaDeAna = "Ana (P, 5 votos) - Coligação P / Q\"";
    ASSERT_EQ(linhaDeAna, candidatos.front()->imprimeCandidato());
    // As the figures ask for them before: a coalition of one party views its name.
    ASSERT_EQ("R", coligacoes.back()->nomesGuardados());
    const std::span<Candidato* const> primeiro(candidatos.data(), 1);
    const std::span<Candidato* const> maisVotado(&candidatos.back(), 1);
    EXPECT_EQ(std::nullopt, leituras.back().separaDoArquivo(primeiro, maisVotado));

    ASSERT_EQ(0, ::ftruncate(arquivo.get(), 0));
    EXPECT_EQ(linhaDeAna, candidatos.front()->imprimeCandidato());
    EXPECT_EQ("Caio (R, 40 votos) - Coligação ", candidatos.back()->imprimeCandidato());
    EXPECT_EQ((std::vector<std::string>{"P", "Q\"", "R"}), nomes(partidos));
    EXPECT_EQ("R", coligacoes.back()->nomesGuardados());
    const std::optional<Recusa> mudou = leituras.back().separaDoArquivo({}, {});
    ASSERT_TRUE(mudou);
    EXPECT_EQ(
        "cidade.csv: o arquivo mudou enquanto era lido; rode de novo quando ele estiver completo",
        mudou->mensagem());
}

// A file that shrinks while it is mapped, before what the report shows is copied apart from it,
// ends the run with the refusal of a file that changed, never with a crash.
TEST_F(LeituraTest, ArquivoMapeadoQueEncolheERecusado) {
    const Descritor arquivo = arquivoNaMemoria(arquivoDePaginas());
    leituras.emplace_back("cidade.csv", arquivo.get(), 256, candidatos, partidos, coligacoes,
                          Leitura::Modo::mapeado);
    ASSERT_EQ("", recusa());
    ASSERT_EQ(0, ::ftruncate(arquivo.get(), 0));
    const std::span<Candidato* const> maisVotado(&candidatos.back(), 1);
    EXPECT_EXIT((void)leituras.back().separaDoArquivo({}, maisVotado), testing::ExitedWithCode(1),
                "^apurix: cidade.csv: o arquivo mudou enquanto era lido; rode de novo quando ele "
                "estiver completo\n$");
}

TEST_F(LeituraTest, ErroDepoisDoPrimeiroBlocoNomeiaALinhaCerta) {
    carregaDoDisco(arquivoGrande() + "\n1;x;Nome;P0;1\n");
    EXPECT_TRUE(recusa().ends_with(":60004: o número do candidato não é um número inteiro: \"x\""))
        << recusa();
}

// A file is read in blocks, yet the line named is always the first bad one in file order,
// wherever the blocks were cut.
TEST_F(LeituraTest, ErroNumBlocoAdianteNomeiaAPrimeiraLinhaRuim) {
    struct Caso {
        std::string_view linha;
        std::string_view mensagem;
    };
    const Caso casos[] = {
        {"1;x;Nome;P0;1", ":45004: o número do candidato não é um número inteiro: \"x\""},
        {"1;1;Nome;P0;9.223.372.036.854.775.807",
         ":45004: com este candidato, o total de votos nominais ultrapassa o que"},
        {"1;1;Nome\xE9;P0;1", ":45004: o byte 0xE9 na coluna 9 não é UTF-8 válido"},
    };
    for (const Caso& caso : casos) {
        // A second bad line, in the last lot, must not be the one named.
        carregaDoDisco(arquivoGrande(caso.linha) + "\n1;y;Nome;P0;1\n");
        EXPECT_NE(std::string::npos, recusa().find(caso.mensagem)) << recusa();
    }
}

// A refusal in the middle of a file leaves the loader able to read the next file.
TEST_F(LeituraTest, RecusaDeixaALeituraPronta) {
    carregaDoDisco(arquivoGrande("1;x;Nome;P0;1"));
    ASSERT_TRUE(leituras.back().getRecusa());
    EXPECT_EQ(45004, leituras.back().getRecusa()->linha);

    const std::string conteudo = arquivoGrande();
    carrega(conteudo);
    const std::vector<std::string> esperado = retrato();
    carregaDoDisco(conteudo);
    EXPECT_EQ("", recusa());
    EXPECT_EQ(esperado, retrato());
}

}  // namespace
}  // namespace apurix
