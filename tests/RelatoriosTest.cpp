// Tests of the reports, written in the process to a text: each report on a small file, the
// comparison of the two groups by canonical names, and the ranking's positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Classificacao.hpp"
#include "driver/Comparacao.hpp"
#include "driver/Figuras.hpp"
#include "driver/Relatorios.hpp"
#include "loader/Leitura.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Linhas.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

constexpr std::string_view cabecalho = "ordem;numero;nome;partido;votos\n";

// A file's text loaded and worked out as the program does before its first report line: the
// figures, the ranking, the summaries' orders and the two groups of `vagas` candidates.
class Apuracao {
  public:
    explicit Apuracao(std::string_view linhas)
        : conteudo(std::string(cabecalho) + std::string(linhas)),
          leitura("cidade.csv", conteudo, listaCandidatos, listaPartidos, listaColigacoes),
          contagem(conta(listaCandidatos)),
          figuras(ordenaResumos(listaColigacoes, listaPartidos,
                                preparaResumos(listaColigacoes, listaPartidos))) {
        classifica(listaCandidatos, contagem, listaCandidatosVotos);
        const auto vagas = static_cast<std::size_t>(contagem.vagas);
        subListaCandidatos1 = std::span<Candidato* const>(listaCandidatos).first(vagas);
        subListaCandidatos2 = std::span<Candidato* const>(listaCandidatosVotos).first(vagas);
    }

    std::string conteudo;
    std::vector<Candidato*> listaCandidatos;
    std::vector<Partido*> listaPartidos;
    std::vector<Coligacao*> listaColigacoes;
    Leitura leitura;
    Contagem contagem;
    FigurasDasColigacoes figuras;
    ListaClassificada listaCandidatosVotos;
    std::span<Candidato* const> subListaCandidatos1;
    std::span<Candidato* const> subListaCandidatos2;
};

// What `escreve` writes, and the number it returns, when it returns one.
struct Escrito {
    std::string texto;
    std::int64_t contador = 0;
};

using Relatorio = std::function<std::int64_t(Linhas&, Apuracao&)>;

Escrito escrito(const Relatorio& relatorio, Apuracao& apuracao) {
    Escrito resultado;
    DestinoEmTexto destino(resultado.texto);
    Linhas saida(destino);
    resultado.contador = relatorio(saida, apuracao);
    return resultado;
}

// A file whose elected candidates are not all at its start, with more candidates than seats and
// a coalition of two parties beside a party alone.
constexpr std::string_view candidatos =
    "1;1;Ana;ALFA - ALFA / BETA;500\n"
    "*2;2;Beto;BETA - ALFA / BETA;300\n"
    "*3;3;Caio;GAMA;800\n"
    "4;4;Davi;GAMA;100\n";

// Coalitions of one and of two parties, a partner party without candidates that sorts before a
// party with candidates, and figures of every sign.
constexpr std::string_view resumos =
    "*1;10;Ana;ALFA - ALFA / FANTASMA;-5\n"
    "2;11;Beto;BETA;100\n"
    "*3;12;Caio;GAMA - GAMA / DELTA;40\n"
    "*4;13;Duda;DELTA - GAMA / DELTA;70\n";

TEST(Relatorios, CadaUmInteiroNumArquivoPequeno) {
    struct Caso {
        const char* relatorio;
        std::string_view linhas;
        Relatorio escreve;
        std::string_view texto;
        std::int64_t contador;
    };
    const Caso casos[] = {
        {"vagas", resumos,
         [](Linhas& saida, Apuracao& a) {
             relatorioDeVagas(saida, a.contagem.vagas);
             return 0;
         },
         "Número de vagas: 3\n\n", 0},
        {"eleitos", candidatos,
         [](Linhas& saida, Apuracao& a) {
             return relatorioDeEleitos(saida, a.listaCandidatos, a.contagem.lugaresDosEleitos);
         },
         "Vereadores eleitos:\n"
         "2 - Beto (BETA, 300 votos) - Coligação ALFA / BETA\n"
         "3 - Caio (GAMA, 800 votos) - Coligação \n",
         5},
        {"mais votados", candidatos,
         [](Linhas& saida, Apuracao& a) {
             return relatorioDoRanking(saida, a.listaCandidatosVotos,
                                       static_cast<std::size_t>(a.contagem.vagas));
         },
         "\n\nCandidatos mais votados (em ordem decrescente de votação e respeitando número de "
         "vagas):\n"
         "1 - Caio (GAMA, 800 votos) - Coligação \n"
         "2 - Ana (ALFA, 500 votos) - Coligação ALFA / BETA\n",
         5},
        {"comparação", candidatos,
         [](Linhas& saida, Apuracao& a) {
             relatoriosDeComparacao(saida,
                                    Comparacao(a.subListaCandidatos1, a.subListaCandidatos2));
             return 0;
         },
         "\n\nTeriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
         "(com sua posição no ranking de mais votados)\n"
         "1 - Caio (GAMA, 800 votos) - Coligação \n"
         "\n\nEleitos, que se beneficiaram do sistema proporcional:\n"
         "(com sua posição no ranking de mais votados)\n"
         "3 - Beto (BETA, 300 votos) - Coligação ALFA / BETA\n",
         0},
        {"coligações", resumos,
         [](Linhas& saida, Apuracao& a) {
             return resumoDasColigacoes(saida, a.listaColigacoes, a.figuras);
         },
         "\n\nVotação (nominal) das coligações e número de candidatos eleitos:\n"
         "1 - Coligacao: GAMA / DELTA, 110 votos, 2 candidatos eleitos\n"
         "2 - Coligacao: BETA, 100 votos, 0 candidato eleito\n"
         "3 - Coligacao: ALFA / FANTASMA, -5 votos, 1 candidato eleito\n",
         4},
        {"partidos", resumos,
         [](Linhas& saida, Apuracao& a) { return resumoDosPartidos(saida, a.listaPartidos); },
         "\n\nVotação (nominal) dos partidos e número de candidatos eleitos:\n"
         "1 - BETA, 100 votos, 0 candidato eleito\n"
         "2 - DELTA, 70 votos, 1 candidato eleito\n"
         "3 - GAMA, 40 votos, 1 candidato eleito\n"
         "5 - ALFA, -5 votos, 1 candidato eleito\n",
         6},
        {"total", resumos,
         [](Linhas& saida, Apuracao& a) {
             totalDeVotos(saida, a.contagem.tvotos);
             return 0;
         },
         "\n\nTotal de votos nominais: 205\n", 0},
    };
    for (const Caso& caso : casos) {
        Apuracao apuracao(caso.linhas);
        const Escrito obtido = escrito(caso.escreve, apuracao);
        EXPECT_EQ(caso.texto, obtido.texto) << "relatório: " << caso.relatorio;
        EXPECT_EQ(caso.contador, obtido.contador) << "relatório: " << caso.relatorio;
    }
}

TEST(Relatorios, SemCandidatosCadaUmESoSeuTitulo) {
    Apuracao apuracao("");
    const Relatorio todos = [](Linhas& saida, Apuracao& a) {
        relatorioDeVagas(saida, a.contagem.vagas);
        relatorioDeEleitos(saida, a.listaCandidatos, a.contagem.lugaresDosEleitos);
        relatorioDoRanking(saida, a.listaCandidatosVotos, 0);
        relatoriosDeComparacao(saida, Comparacao(a.subListaCandidatos1, a.subListaCandidatos2));
        resumoDasColigacoes(saida, a.listaColigacoes, a.figuras);
        resumoDosPartidos(saida, a.listaPartidos);
        totalDeVotos(saida, a.contagem.tvotos);
        return 0;
    };
    EXPECT_EQ(
        "Número de vagas: 0\n\n"
        "Vereadores eleitos:\n"
        "\n\nCandidatos mais votados (em ordem decrescente de votação e respeitando número de "
        "vagas):\n"
        "\n\nTeriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
        "(com sua posição no ranking de mais votados)\n"
        "\n\nEleitos, que se beneficiaram do sistema proporcional:\n"
        "(com sua posição no ranking de mais votados)\n"
        "\n\nVotação (nominal) das coligações e número de candidatos eleitos:\n"
        "\n\nVotação (nominal) dos partidos e número de candidatos eleitos:\n"
        "\n\nTotal de votos nominais: 0\n",
        escrito(todos, apuracao).texto);
}

// The two comparison reports' headings, between which and after which their lines go.
constexpr std::string_view majoritaria =
    "\n\nTeriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
    "(com sua posição no ranking de mais votados)\n";
constexpr std::string_view proporcional =
    "\n\nEleitos, que se beneficiaram do sistema proporcional:\n"
    "(com sua posição no ranking de mais votados)\n";

// The lines of a file and the lines each comparison report should show of them.
struct CasoDeComparacao {
    const char* caso;
    std::string linhas;
    std::string majoritaria;   // the lines of the first report
    std::string proporcional;  // the lines of the second
};

void confere(const CasoDeComparacao& caso) {
    Apuracao a(caso.linhas);
    std::string texto;
    DestinoEmTexto destino(texto);
    Linhas saida(destino);
    relatoriosDeComparacao(saida, Comparacao(a.subListaCandidatos1, a.subListaCandidatos2));
    EXPECT_EQ(
        std::string(majoritaria) + caso.majoritaria + std::string(proporcional) + caso.proporcional,
        texto)
        << "caso: " << caso.caso;
}

TEST(Comparacao, UmNomeEmQualquerFormaCanonicamenteEquivalente) {
    // "José" and "Inês" precomposed (NFC) and decomposed, a combining accent after the letter.
    const std::string jose = "Jos\u00e9";
    const std::string joseDecomposto = "Jose\u0301";
    const std::string ines = "In\u00eas";
    const std::string inesDecomposto = "Ine\u0302s";
    const CasoDeComparacao casos[] = {
        // Each name is normalised in turn into the same room: the index must keep each form.
        {"dois eleitos decompostos, os mesmos nomes compostos mais votados",
         "*1;1;" + joseDecomposto + ";ALFA;100\n*2;2;" + inesDecomposto + ";ALFA;50\n" + "3;3;" +
             jose + ";BETA;300\n4;4;" + ines + ";BETA;200\n",
         "", ""},
        // The second spelling met again is found by the spelling, not normalised anew.
        {"uma grafia decomposta duas vezes no segundo grupo",
         "*1;1;" + ines + ";ALFA;10\n*2;2;Rui;ALFA;20\n" + "3;3;" + inesDecomposto +
             ";BETA;300\n4;4;" + inesDecomposto + ";BETA;200\n",
         "", "3 - Rui (ALFA, 20 votos) - Coligação \n"},
        {"caixa diferente é outro nome", "*1;1;Ana;ALFA;10\n2;2;ANA;BETA;20\n",
         "1 - ANA (BETA, 20 votos) - Coligação \n", "2 - Ana (ALFA, 10 votos) - Coligação \n"},
    };
    for (const CasoDeComparacao& caso : casos) confere(caso);
}

TEST(Comparacao, UmCandidatoNosDoisGruposDaSeuNomeAosDois) {
    // Ana of line 1 is the most voted and in both groups; another candidate of her name, in one
    // group only, is not absent from the other: the name came there with her.
    const CasoDeComparacao casos[] = {
        {"o nome dela no primeiro grupo só",
         "*1;1;Ana;ALFA;100\n*2;2;Ana;ALFA;10\n3;3;Bia;BETA;50\n",
         "2 - Bia (BETA, 50 votos) - Coligação \n", ""},
        {"o nome dela no segundo grupo só",
         "*1;1;Ana;ALFA;100\n*2;2;Rui;ALFA;10\n3;3;Ana;BETA;50\n", "",
         "3 - Rui (ALFA, 10 votos) - Coligação \n"},
        {"o nome dela decomposto no primeiro grupo só",
         "*1;1;Jos\u00e9;ALFA;100\n*2;2;Jose\u0301;ALFA;10\n3;3;Bia;BETA;50\n",
         "2 - Bia (BETA, 50 votos) - Coligação \n", ""},
    };
    for (const CasoDeComparacao& caso : casos) confere(caso);
}

TEST(Comparacao, AsRespostasDeMuitosNomesParecidos) {
    // Names of a few pieces, some spelled in two canonically equivalent ways, of 1 to 40 bytes
    // that share long stretches and differ in one place, repeated within and across the groups:
    // from a handful to thousands, so that the index grows with forms of its own in it. Each
    // answer is checked against the names' forms.
    struct Caso {
        std::size_t linhas;
        std::size_t vagas;
        std::size_t pedacos;  // the most pieces of a name
    };
    const Caso casos[] = {{12, 6, 3}, {600, 300, 6}, {5000, 2500, 10}, {5000, 4900, 14}};
    const char* const pedacos[] = {"a", "b", "Ab", "ABCDEFG", "e\u0301", "\u00e9", "\u00e7", "x y"};
    std::mt19937_64 sorteio(7);
    for (const Caso& caso : casos) {
        std::string linhas;
        for (std::size_t k = 0; k < caso.linhas; ++k) {
            std::string nome;
            const std::size_t quantos = 1 + sorteio() % caso.pedacos;
            for (std::size_t p = 0; p < quantos; ++p)
                nome += pedacos[sorteio() % std::size(pedacos)];
            linhas += (k < caso.vagas ? "*1;" : "1;") + std::to_string(k) + ";" + nome + ";P;" +
                      std::to_string(sorteio() % 1000) + "\n";
        }
        Apuracao a(linhas);
        ASSERT_EQ(a.subListaCandidatos1.size(), caso.vagas);
        const Comparacao comparacao(a.subListaCandidatos1, a.subListaCandidatos2);
        const auto formas = [](std::span<Candidato* const> grupo) {
            std::vector<std::string> deles;
            for (const Candidato* c : grupo) deles.push_back(formaCanonica(c->getNome()));
            std::sort(deles.begin(), deles.end());
            return deles;
        };
        const std::vector<std::string> doPrimeiro = formas(a.subListaCandidatos1);
        const std::vector<std::string> doSegundo = formas(a.subListaCandidatos2);
        const auto confereGrupo = [&](Comparacao::Grupo grupo,
                                      const std::vector<std::string>& outro) {
            const std::span<Candidato* const> candidatos = comparacao.candidatos(grupo);
            for (std::size_t k = 0; k < candidatos.size(); ++k) {
                const std::string forma = formaCanonica(candidatos[k]->getNome());
                EXPECT_EQ(!std::binary_search(outro.begin(), outro.end(), forma),
                          comparacao.ausenteDoOutro(grupo, k))
                    << "linhas: " << caso.linhas << ", nome: " << candidatos[k]->getNome();
            }
        };
        confereGrupo(Comparacao::Grupo::primeiro, doSegundo);
        confereGrupo(Comparacao::Grupo::segundo, doPrimeiro);
    }
}

TEST(Classificacao, AsPosicoesDeUmaOrdenacaoEstavelPorVotos) {
    // Votes of a narrow span, ranked by counting, and of a wide one, ranked by a sort of keys; a
    // large file's votes counted by value as conta walks them, and those where a vote out of the
    // counts' range, below 0 or at the number of candidates, comes late and makes conta give up.
    constexpr std::size_t grande = std::size_t{1} << 18;
    struct Caso {
        std::size_t n;
        std::int64_t amplitude;  // the votes are drawn in [desde, desde + amplitude)
        std::int64_t desde;
        std::size_t lugarDoOutro;  // where `outro` replaces the vote drawn, past n for nowhere
        std::int64_t outro;
    };
    const Caso casos[] = {
        {300, 7, -3, 300, 0},
        {300, std::int64_t{1} << 40, -(std::int64_t{1} << 39), 300, 0},
        {grande, 1000, 0, grande, 0},
        {grande, 1000, 0, grande - 1, static_cast<std::int64_t>(grande)},
        {grande, 1000, 0, grande / 2, -1},
    };
    std::mt19937_64 sorteio(22);
    for (const Caso& caso : casos) {
        std::string linhas;
        for (std::size_t k = 0; k < caso.n; ++k) {
            const std::int64_t votos =
                k == caso.lugarDoOutro
                    ? caso.outro
                    : caso.desde + static_cast<std::int64_t>(
                                       sorteio() % static_cast<std::uint64_t>(caso.amplitude));
            linhas += "1;" + std::to_string(k) + ";C" + std::to_string(k) + ";P;" +
                      std::to_string(votos) + "\n";
        }
        Apuracao a(linhas);
        const std::string nomeDoCaso = "n: " + std::to_string(caso.n) +
                                       ", amplitude: " + std::to_string(caso.amplitude) +
                                       ", outro: " + std::to_string(caso.outro);
        ListaClassificada esperada(a.listaCandidatos.begin(), a.listaCandidatos.end());
        std::stable_sort(
            esperada.begin(), esperada.end(),
            [](const Candidato* x, const Candidato* y) { return x->getVotos() > y->getVotos(); });
        EXPECT_EQ(esperada, a.listaCandidatosVotos) << nomeDoCaso;
        for (std::size_t k = 0; k < a.listaCandidatosVotos.size(); ++k) {
            EXPECT_EQ(static_cast<std::int64_t>(k) + 1, a.listaCandidatosVotos[k]->getPosicao())
                << nomeDoCaso << ", lugar " << k;
        }
    }
}

}  // namespace
}  // namespace apurix
