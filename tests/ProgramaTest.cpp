// Runs the built program as a user would, with the file name on standard input, and compares
// its whole output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unicode/utypes.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/kit/Execucao.hpp"
#include "tests/kit/Pasta.hpp"

namespace apurix {
namespace {

// Runs apurix with `entrada` as its standard input, in the fixtures' folder unless `preparo`
// names another, set up as `preparo` says otherwise.
Execucao executa(std::string_view entrada, Preparo preparo = {}) {
    if (preparo.diretorio.empty()) preparo.diretorio = APURIX_DADOS_TESTE "/programa";
    preparo.texto = entrada;
    return apurix::executa(preparo);
}

// The report for a run with no candidates, as after a file that could not be opened.
const std::string relatorioVazio =
    "Número de vagas: 0\n"
    "\n"
    "Vereadores eleitos:\n"
    "\n\n"
    "Candidatos mais votados (em ordem decrescente de votação e respeitando número de vagas):\n"
    "\n\n"
    "Teriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
    "(com sua posição no ranking de mais votados)\n"
    "\n\n"
    "Eleitos, que se beneficiaram do sistema proporcional:\n"
    "(com sua posição no ranking de mais votados)\n"
    "\n\n"
    "Votação (nominal) das coligações e número de candidatos eleitos:\n"
    "\n\n"
    "Votação (nominal) dos partidos e número de candidatos eleitos:\n"
    "\n\n"
    "Total de votos nominais: 0\n";

TEST(Programa, EscreveORelatorioEsperadoDeCadaArquivo) {
    const std::string foraDoInicio =
        ": aviso: este candidato não está marcado como eleito (\"*\"), mas os dois relatórios "
        "que comparam os eleitos com os mais votados o trataram como eleito, porque tomam como "
        "eleitos os 2 primeiros candidatos do arquivo (há 2 vagas); ponha os eleitos antes dos "
        "demais candidatos\n";
    const std::string emMais = "; isso acontece nesta linha e em mais 1 linha\n";
    const struct {
        const char* caso;
        std::string erro;
    } casos[] = {
        {"tres-candidatos", ""},    // three candidates, two parties in one coalition
        {"quatro-candidatos", ""},  // the comparison reports list one candidate each
        // Gaps in the numbering of the elected: its first two candidates, taken as the elected
        // by the comparisons, are not both marked.
        {"eleitos-fora-do-inicio", "apurix: eleitos-fora-do-inicio.csv:2" + foraDoInicio},
        {"mesmo-nome-nos-dois-grupos", ""},  // one name, spelt two canonically equivalent ways
        // One decomposed spelling in both groups, and composed.
        {"mesma-grafia-nos-dois-grupos", ""},
        {"partido-sem-candidatos", ""},  // a partner without candidates uses up its number
        // No seats: the candidate reports are headings alone.
        {"sem-eleitos",
         "apurix: sem-eleitos.csv:2: aviso: nenhum candidato está marcado como eleito, e por isso "
         "o número de vagas é 0 e os relatórios não têm eleitos; o primeiro campo desta linha é "
         "\"1\", mas o que marca um eleito é um \"*\" no início desse campo: escreva o primeiro "
         "campo de cada eleito começando por \"*\" (como em \"*1\")\n"},
        {"todos-eleitos", ""},  // as many seats as candidates: nobody compared
        // Each line has something that changes the sums without breaking the format: the
        // report is the one the format gives, which the warnings leave as it is.
        {"avisos",
         "apurix: avisos.csv:2: aviso: os pontos do campo de votos não separam milhares, e "
         "\"3412.0\" foi lido como 34120 votos, pois o programa tira todos os pontos desse campo; "
         "escreva os votos como números inteiros, sem casas decimais, com ou sem pontos entre os "
         "milhares (1512 ou 1.512)" +
             emMais +
             "apurix: avisos.csv:2: aviso: a coligação \"PT/PV\" tem uma barra que não separa "
             "partidos, e \"PT/PV\" foi lido como o nome de um partido só; os partidos de uma "
             "coligação se separam por \" / \" (espaço, barra, espaço): ponha um espaço de cada "
             "lado da barra" +
             emMais + "apurix: avisos.csv:3" + foraDoInicio +
             "apurix: avisos.csv:3: aviso: o primeiro campo, \" *2\", tem um \"*\", mas um eleito "
             "só é marcado por um \"*\" logo no início do campo, sem espaço antes nem acento sobre "
             "ele, e por isso o candidato foi contado como não eleito; se ele foi eleito, comece o "
             "campo pelo \"*\" (como em \"*1\")\n"
             "apurix: avisos.csv:4: aviso: o campo do partido \"PL – PL / NOVO\" tem o traço "
             "\"–\", que não é o hífen \"-\", e o programa o leu como parte de um nome; só \" - \" "
             "(espaço, hífen, espaço) separa o partido da coligação, e só \" / \" separa os "
             "partidos da coligação: troque o traço pelo separador certo\n"
             "apurix: avisos.csv:5: aviso: o partido \"MDB \" e o partido \"MDB\" da linha 3 "
             "diferem só em maiúsculas e minúsculas, espaços ou caracteres invisíveis, e foram "
             "contados como dois partidos, cada um com seus votos; escreva o nome do partido do "
             "mesmo jeito em todas as linhas" +
             emMais},
    };
    for (const auto& caso : casos) {
        const std::string dados = std::string(APURIX_DADOS_TESTE) + "/programa/" + caso.caso;
        const Execucao execucao = executa(std::string(caso.caso) + ".csv\n");
        EXPECT_EQ(conteudoDe(dados + ".saida"), execucao.saida) << "caso: " << caso.caso;
        EXPECT_EQ(caso.erro, execucao.erro) << "caso: " << caso.caso;
        EXPECT_EQ(0, execucao.status) << "caso: " << caso.caso;
    }
}

TEST(Programa, EscreveORelatorioDoExemplo) {
    const std::string exemplo = "camara-municipal-sao-bento-das-aguas";
    Preparo noExemplo;
    noExemplo.diretorio = APURIX_EXEMPLOS;
    const Execucao execucao = executa(exemplo + ".csv\n", noExemplo);
    EXPECT_EQ(conteudoDe(std::string(APURIX_EXEMPLOS) + "/" + exemplo + ".saida.txt"),
              execucao.saida);
    EXPECT_EQ(0, execucao.status);
}

TEST(Programa, ArquivoSemCandidatosDaRelatoriosVazios) {
    const struct {
        std::string_view entrada;
        std::string_view saida;
    } casos[] = {
        {"vazio.csv\n", ""},
        {"so-cabecalho.csv\r\n", ""},
        {"nao-existe.csv\n", "Ooops! Erro na abertura do arquivo!\n"},
        {"\n", "Ooops! Erro na abertura do arquivo!\n"},
        {"", "Ooops! Erro na abertura do arquivo!\n"},     // the input ends before any line
        {".\n", "Ooops! Erro na abertura do arquivo!\n"},  // a directory
    };
    for (const auto& caso : casos) {
        const Execucao execucao = executa(caso.entrada);
        EXPECT_EQ(prompt + std::string(caso.saida) + relatorioVazio, execucao.saida)
            << "entrada: " << caso.entrada;
        EXPECT_EQ(0, execucao.status) << "entrada: " << caso.entrada;
    }
}

TEST(Programa, DizNoErroPorqueOArquivoNaoAbriu) {
    EXPECT_EQ("apurix: nao-existe.csv: arquivo não encontrado\n", executa("nao-existe.csv\n").erro);
    EXPECT_EQ("apurix: .: é um diretório, não um arquivo\n", executa(".\n").erro);
}

TEST(Programa, ArgumentosNaoSaoLidosEUmaLinhaDizComoDarONome) {
    const std::string semArgumentos =
        "apurix: o programa não usa argumentos; digite o nome do arquivo quando ele for pedido, "
        "ou passe-o pela entrada padrão, como em echo arquivo.csv | apurix\n";
    const struct {
        std::string_view entrada;
        std::string_view erro;  // without the argument
    } casos[] = {
        {"tres-candidatos.csv\n", ""},
        // The name given as the argument alone: the empty answer is refused as ever.
        {"", "apurix: nenhum nome de arquivo foi informado\n"},
    };
    for (const auto& caso : casos) {
        const Execucao semArgumento = executa(caso.entrada);
        Preparo preparo;
        preparo.argumentos = {"tres-candidatos.csv"};
        const Execucao comArgumento = executa(caso.entrada, preparo);
        EXPECT_EQ(caso.erro, semArgumento.erro) << "entrada: " << caso.entrada;
        EXPECT_EQ(semArgumentos + std::string(caso.erro), comArgumento.erro)
            << "entrada: " << caso.entrada;
        EXPECT_EQ(semArgumento.saida, comArgumento.saida) << "entrada: " << caso.entrada;
        EXPECT_EQ(0, comArgumento.status) << "entrada: " << caso.entrada;
    }
}

TEST(Programa, EntradaInvalidaNaoEscreveRelatorio) {
    const std::string alemDoLimite =
        " ultrapassa o que o programa consegue contar (cerca de nove quintilhões, positivos ou "
        "negativos)\n";
    const struct {
        std::string_view arquivo;
        std::string erro;
    } casos[] = {
        {"votos-invalidos.csv",
         "apurix: votos-invalidos.csv:3: o campo de votos não é um número inteiro: \"1,5\"\n"},
        {"estouro-total.csv",
         "apurix: estouro-total.csv:3: com este candidato, o total de votos nominais" +
             alemDoLimite},
        {"estouro-coligacao.csv",
         "apurix: estouro-coligacao.csv: a soma dos votos da coligação \"ALFAALFA\"" +
             alemDoLimite},
        // A file that opens but cannot be read: the program's own memory, where nothing is mapped
        // at the first offset.
        {"/proc/self/mem",
         "apurix: /proc/self/mem: não foi possível ler o arquivo até o fim: erro de entrada e "
         "saída\n"},
        // Its lines would also have made warnings: a refused file gets its refusal alone.
        {"estouro-com-aviso.csv",
         "apurix: estouro-com-aviso.csv: a soma dos votos do partido \"ALFA\"" + alemDoLimite},
    };
    for (const auto& caso : casos) {
        const Execucao execucao = executa(std::string(caso.arquivo) + "\n");
        EXPECT_EQ(prompt, execucao.saida) << "arquivo: " << caso.arquivo;
        EXPECT_EQ(caso.erro, execucao.erro) << "arquivo: " << caso.arquivo;
        EXPECT_EQ(1, execucao.status) << "arquivo: " << caso.arquivo;
    }
}

TEST(Programa, FalhaAoEscreverNaoPassaPorSucesso) {
    Preparo cheio;
    cheio.saida = Saida::paraArquivo;
    cheio.paraArquivo = "/dev/full";
    const Execucao execucao = executa("tres-candidatos.csv\n", cheio);
    EXPECT_EQ("apurix: não foi possível escrever na saída padrão: não há mais espaço no disco\n",
              execucao.erro);
    EXPECT_EQ(1, execucao.status);
}

TEST(Programa, CadaClasseDeEntradaInvalidaTemSuaMensagemENenhumRelatorio) {
    const std::string inicio = "ordem;numero;nome;partido;votos\n*1;45;Nome Um;ALFA;512\n";
    const std::string iconv =
        " não é UTF-8 válido; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, converta-o "
        "com: iconv -f WINDOWS-1252 -t UTF-8 'cidade.csv' > 'cidade.csv.utf8'";
    const std::string poucosCampos =
        "a linha tem 4 campos, mas uma linha de candidato precisa de pelo menos 5, separados por "
        "\";\" (eleito;número;nome;partido;votos): ";
    const std::string naoInteiro = " não é um número inteiro: ";
    const std::string foraDoIntervalo =
        " ultrapassa o que o programa consegue contar (cerca de nove quintilhões, positivos ou "
        "negativos): ";
    const struct {
        std::string_view linhas;  // what follows the header and a first, good candidate line
        std::string erro;         // standard error without "apurix: " and the line end
    } casos[] = {
        {"2;13;Jos\xE9;BETA;98\n", "cidade.csv:3: o byte 0xE9 na coluna 9" + iconv},  // Latin-1 é
        // "/" in three bytes, and the surrogate U+D800: neither is UTF-8.
        {"2;13;Nome\xE0\x80\xAF;BETA;98\n", "cidade.csv:3: o byte 0xE0 na coluna 10" + iconv},
        {"2;13;Nome\xED\xA0\x80;BETA;98\n", "cidade.csv:3: o byte 0xED na coluna 10" + iconv},
        {"2;13;Jos\xC3", "cidade.csv:3: o byte 0xC3 na coluna 9" + iconv},  // cut by the end
        {"2;13;Nome Dois;BETA\n", "cidade.csv:3: " + poucosCampos + "\"2;13;Nome Dois;BETA\""},
        {"  \t \n",
         "cidade.csv:3: a linha tem 1 campo, mas uma linha de candidato precisa de pelo "
         "menos 5, separados por \";\" (eleito;número;nome;partido;votos): \"  \\t \""},
        {"2;;Nome Dois;BETA;98\n", "cidade.csv:3: o número do candidato" + naoInteiro + "\"\""},
        {"2;13a;Nome Dois;BETA;98\n",
         "cidade.csv:3: o número do candidato" + naoInteiro + "\"13a\""},
        {"2;+-13;Nome Dois;BETA;98\n",
         "cidade.csv:3: o número do candidato" + naoInteiro + "\"+-13\""},
        {"2;9223372036854775808;Nome Dois;BETA;98\n",
         "cidade.csv:3: o número do candidato" + foraDoIntervalo + "\"9223372036854775808\""},
        {"2;13;Nome Dois;BETA;\n", "cidade.csv:3: o campo de votos" + naoInteiro + "\"\""},
        {"2;13;Nome Dois;BETA;1,234\n",
         "cidade.csv:3: o campo de votos" + naoInteiro + "\"1,234\""},
        {"2;13;Nome Dois;BETA;--98\n", "cidade.csv:3: o campo de votos" + naoInteiro + "\"--98\""},
        {"2;13;Nome Dois;BETA;9.223.372.036.854.775.808\n",
         "cidade.csv:3: o campo de votos" + foraDoIntervalo + "\"9.223.372.036.854.775.808\""},
        {"2;13;Nome Dois;BETA;-9223372036854775809\n",
         "cidade.csv:3: o campo de votos" + foraDoIntervalo + "\"-9223372036854775809\""},
        {"2;13;Nome Dois;ALFA-BETA;98\n",
         "cidade.csv:3: o campo do partido tem \"-\", mas não \" - \" (espaço, hífen, espaço), "
         "que separa o partido da coligação: \"ALFA-BETA\""},
        // 512 and this make one more than the largest total.
        {"2;13;Nome Dois;BETA;9.223.372.036.854.775.296\n",
         "cidade.csv:3: com este candidato, o total de votos nominais ultrapassa o que o programa "
         "consegue contar (cerca de nove quintilhões, positivos ou negativos)"},
    };
    for (const auto& caso : casos) {
        Pasta pasta;
        pasta.poe("cidade.csv", inicio + std::string(caso.linhas));
        const Execucao execucao = pasta.executa("cidade.csv\n");
        EXPECT_EQ("apurix: " + caso.erro + "\n", execucao.erro) << "linhas: " << caso.linhas;
        EXPECT_EQ(prompt, execucao.saida) << "linhas: " << caso.linhas;
        EXPECT_EQ(1, execucao.status) << "linhas: " << caso.linhas;
    }

    // One vote less and the total is the largest there is.
    Pasta pasta;
    pasta.poe("cidade.csv", inicio + "2;13;Nome Dois;BETA;9.223.372.036.854.775.295\n");
    const Execucao noLimite = pasta.executa("cidade.csv\n");
    EXPECT_EQ(0, noLimite.status);
    EXPECT_NE(std::string::npos, noLimite.saida.find("\nTotal de votos nominais: "
                                                     "9223372036854775807\n"));
}

TEST(Programa, FimDeLinhaMarcaDeOrdemELinhasVaziasNoFimNaoMudamASaida) {
    const std::string_view linhas[] = {
        "ordem;numero;nome;partido;votos",
        "*1;45;Nome Um;ALFA - ALFA / BETA;512",
        "2;13;Nome Dois;BETA - ALFA / BETA;98",
        "3;70;Nome Tres;GAMA;101;0,5%",
    };
    const std::string esperada =
        conteudoDe(std::string(APURIX_DADOS_TESTE) + "/programa/tres-candidatos.saida");
    for (const std::string_view fim : {"\n", "\r\n"}) {
        for (const bool marca : {false, true}) {
            for (const bool fimNaUltima : {false, true}) {
                for (const bool vaziasNoFim : {false, true}) {
                    std::string conteudo = marca ? "\xEF\xBB\xBF" : "";
                    for (const std::string_view linha : linhas) {
                        if (linha != linhas[0]) conteudo += fim;
                        conteudo += linha;
                    }
                    if (vaziasNoFim) conteudo += std::string(fim) + std::string(fim);
                    if (fimNaUltima) conteudo += fim;
                    Pasta pasta;
                    pasta.poe("cidade.csv", conteudo);
                    const Execucao execucao = pasta.executa("cidade.csv\n");
                    EXPECT_EQ(esperada, execucao.saida) << "conteúdo: " << conteudo;
                    EXPECT_EQ("", execucao.erro) << "conteúdo: " << conteudo;
                    EXPECT_EQ(0, execucao.status) << "conteúdo: " << conteudo;
                }
            }
        }
    }
}

// The warnings go to standard error alone: the report and the status are those of the same file
// without them.
TEST(Programa, AvisosVaoSoParaASaidaDeErros) {
    const Pasta pasta;
    const std::string candidatos =
        "2;2;Bia;ALFA - ALFA / BETA;60\r*3;3;Caio;BETA;70\r*4;4;Duda;BETA;5\r";
    pasta.poe("sem-cabecalho.csv", "*1;1;Ana;ALFA;10\r" + candidatos);
    pasta.poe("com-cabecalho.csv", "ordem;numero;nome;partido;votos\r" + candidatos);

    const Execucao semCabecalho = pasta.executa("sem-cabecalho.csv\n");
    const Execucao comCabecalho = pasta.executa("com-cabecalho.csv\n");

    const std::string eleitos =
        ":2: aviso: este candidato não está marcado como eleito (\"*\"), mas os dois relatórios "
        "que comparam os eleitos com os mais votados o trataram como eleito, porque tomam como "
        "eleitos os 2 primeiros candidatos do arquivo (há 2 vagas); ponha os eleitos antes dos "
        "demais candidatos\n";
    EXPECT_EQ(
        "apurix: sem-cabecalho.csv:1: aviso: esta linha parece uma linha de candidato, mas foi "
        "tomada como o cabeçalho e não foi contada; se o arquivo não tem cabeçalho, acrescente "
        "um antes dela\napurix: sem-cabecalho.csv" +
            eleitos,
        semCabecalho.erro);
    EXPECT_EQ("apurix: com-cabecalho.csv" + eleitos, comCabecalho.erro);
    EXPECT_EQ(comCabecalho.saida, semCabecalho.saida);
    EXPECT_NE(std::string::npos, semCabecalho.saida.find("\nTotal de votos nominais: 135\n"));
    EXPECT_EQ(0, semCabecalho.status);
    EXPECT_EQ(0, comCabecalho.status);
}

TEST(Programa, FalhaAoEscreverEmPipeOuSaidaFechadosNaoPassaPorSucesso) {
    // A reader that went away ends the run quietly, as it ends pipeline tools: by SIGPIPE.
    Preparo semLeitor;
    semLeitor.saida = Saida::pipeSemLeitor;
    const Execucao pipe = executa("tres-candidatos.csv\n", semLeitor);
    EXPECT_EQ("", pipe.erro);
    EXPECT_EQ(SIGPIPE, pipe.sinal);

    Preparo fechada;
    fechada.saida = Saida::fechada;
    const Execucao semSaida = executa("tres-candidatos.csv\n", fechada);
    EXPECT_EQ("apurix: não foi possível escrever na saída padrão: Bad file descriptor\n",
              semSaida.erro);
    EXPECT_EQ(1, semSaida.status);
}

// The prompt arrives, and the reader goes away before the report: the report is what is lost.
TEST(Programa, RelatorioPerdidoDepoisDoPromptNaoPassaPorSucesso) {
    Preparo preparo;
    preparo.entrada = Entrada::pipe;
    preparo.saida = Saida::pipe;
    std::string lido(prompt.size(), '\0');
    preparo.durante = [&lido](EmCurso& emCurso) {
        std::size_t recebidos = 0;
        while (recebidos < lido.size()) {
            const ssize_t n =
                ::read(emCurso.saida, lido.data() + recebidos, lido.size() - recebidos);
            if (n <= 0) break;
            recebidos += static_cast<std::size_t>(n);
        }
        // Only now, with no reader left, does the program get the name and write its report.
        emCurso.fechaSaida();
        const std::string_view nome = "tres-candidatos.csv\n";
        EXPECT_EQ(static_cast<ssize_t>(nome.size()),
                  ::write(emCurso.entrada, nome.data(), nome.size()));
        emCurso.fechaEntrada();
    };
    const Execucao execucao = executa("", preparo);
    EXPECT_EQ(prompt, lido);
    EXPECT_EQ("", execucao.erro);
    EXPECT_EQ(SIGPIPE, execucao.sinal);
}

TEST(Programa, CadaArquivoQueNaoAbreDizSeuMotivo) {
    const std::string semNome = "apurix: nenhum nome de arquivo foi informado\n";
    const struct {
        bool semEntrada;
        std::string_view entrada;
        std::string erro;
    } casos[] = {
        {true, "", semNome},   // standard input closed before the program ran
        {false, "", semNome},  // standard input ended before any line
        {false, "\n", semNome},
        {false, "tres-candidatos.csv/\n",
         "apurix: tres-candidatos.csv/: uma parte do caminho não é um diretório\n"},
        {false, "sem-pasta/tres-candidatos.csv\n",
         "apurix: sem-pasta/tres-candidatos.csv: arquivo não encontrado\n"},
    };
    for (const auto& caso : casos) {
        Preparo preparo;
        if (caso.semEntrada) preparo.entrada = Entrada::fechada;
        const Execucao execucao = executa(caso.entrada, preparo);
        EXPECT_EQ(caso.erro, execucao.erro) << "entrada: " << caso.entrada;
        EXPECT_EQ(prompt + "Ooops! Erro na abertura do arquivo!\n" + relatorioVazio, execucao.saida)
            << "entrada: " << caso.entrada;
        EXPECT_EQ(0, execucao.status) << "entrada: " << caso.entrada;
    }
}

// ICU would read rules from the folder of ICU_DATA before its own, and its default locale from
// LANG and LC_ALL: the results of the Unicode work (an asterisk with a combining mark, names
// written two ways, a quote cut at whole characters) stay the same bytes whatever they say.
TEST(Programa, AmbienteNaoMudaNadaDoQueOProgramaEscreve) {
    Pasta pasta;
    // Damaged files where ICU looks for its rules, which an ICU that read them would stop at.
    const std::string dados = std::string("icu/") + U_ICUDATA_NAME;
    std::filesystem::create_directories(pasta.caminho() + "/" + dados + "/brkitr");
    for (const std::string_view arquivo : {"/brkitr/char.brk", "/brkitr/root.res", ".dat"}) {
        pasta.poe(dados + std::string(arquivo), "estragado");
    }
    const std::string_view variaveis[] = {"ICU_DATA", "LANG", "LC_ALL", "LC_MESSAGES"};
    Preparo hostil;
    hostil.ambiente = {{"ICU_DATA", pasta.caminho() + "/icu"},
                       {"LANG", "tr_TR.UTF-8"},
                       {"LC_ALL", "th_TH@calendar=buddhist;numbers=thai"},
                       {"LC_MESSAGES", "../../../x@y"}};
    Preparo limpo;
    for (const std::string_view variavel : variaveis) {
        limpo.ambiente.emplace_back(std::string(variavel), std::nullopt);
    }
    std::string agudos;
    for (int k = 0; k < 50; ++k) agudos += "e\xCC\x81";
    const struct {
        std::string conteudo;
        int status;
    } casos[] = {
        {"h\n*1;2;Jose\xCC\x81;P;7\n2;3;Jos\xC3\xA9;Q - P / Q;9\n*\xCC\x81;1;Ana;P;5\n", 0},
        {"h\n*1;2;" + agudos + ";P\n", 1},
    };
    for (const auto& caso : casos) {
        pasta.poe("cidade.csv", caso.conteudo);
        const Execucao semAmbiente = pasta.executa("cidade.csv\n", limpo);
        const Execucao comAmbiente = pasta.executa("cidade.csv\n", hostil);
        EXPECT_EQ(caso.status, semAmbiente.status) << "conteúdo: " << caso.conteudo;
        EXPECT_EQ(semAmbiente.status, comAmbiente.status) << "conteúdo: " << caso.conteudo;
        EXPECT_EQ(semAmbiente.saida, comAmbiente.saida) << "conteúdo: " << caso.conteudo;
        EXPECT_EQ(semAmbiente.erro, comAmbiente.erro) << "conteúdo: " << caso.conteudo;
    }
}

// Writes the content into the descriptor, or into the FIFO once it is opened, from a process of
// its own, which ends when all is written or the reader has gone.
pid_t escreveDeOutroProcesso(std::string_view conteudo, const std::string& fifo, int descritor) {
    const pid_t escritor = ::fork();
    if (escritor == 0) {
        if (!fifo.empty()) descritor = ::open(fifo.c_str(), O_WRONLY);
        while (descritor >= 0 && !conteudo.empty()) {
            const ssize_t escritos = ::write(descritor, conteudo.data(), conteudo.size());
            if (escritos <= 0) break;
            conteudo.remove_prefix(static_cast<std::size_t>(escritos));
        }
        ::_exit(0);
    }
    return escritor;
}

TEST(Programa, ArquivoDeTamanhoDesconhecidoELidoAteOFim) {
    // Far more than a pipe holds at once, so the reading must go on past what is there.
    std::string conteudo = "ordem;numero;nome;partido;votos\n";
    for (int i = 1; i <= 20000; ++i) {
        const std::string n = std::to_string(i);
        conteudo += (i <= 20 ? "*" : "") + n + ";" + n + ";Candidato " + n +
                    (i % 2 == 0 ? ";ALFA - ALFA / BETA;" : ";BETA - ALFA / BETA;") + n + "\n";
    }
    Pasta pasta;
    pasta.poe("cidade.csv", conteudo);
    const Execucao doArquivo = pasta.executa("cidade.csv\n");
    ASSERT_EQ(0, doArquivo.status);
    // 1 + 2 + ... + 20000: the last line was read too.
    ASSERT_NE(std::string::npos, doArquivo.saida.find("\nTotal de votos nominais: 200010000\n"));

    // A FIFO, which stat gives as of size 0.
    const std::string fifo = pasta.caminho() + "/cidade.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const pid_t paraFifo = escreveDeOutroProcesso(conteudo, fifo, -1);
    const Execucao daFifo = pasta.executa("cidade.fifo\n");
    // A writer still there was not read to the end; it would wait for a reader forever.
    ::kill(paraFifo, SIGKILL);
    ::waitpid(paraFifo, nullptr, 0);
    EXPECT_EQ(doArquivo.saida, daFifo.saida);
    EXPECT_EQ("", daFifo.erro);
    EXPECT_EQ(0, daFifo.status);

    // A process substitution, <(zcat cidade.csv.gz): a pipe the program finds at /dev/fd/N.
    int pipe[2];
    ASSERT_EQ(0, ::pipe(pipe));
    const pid_t paraPipe = escreveDeOutroProcesso(conteudo, "", pipe[1]);
    ::close(pipe[1]);
    const Execucao doPipe = pasta.executa("/dev/fd/" + std::to_string(pipe[0]) + "\n");
    ::close(pipe[0]);
    ::kill(paraPipe, SIGKILL);
    ::waitpid(paraPipe, nullptr, 0);
    EXPECT_EQ(doArquivo.saida, doPipe.saida);
    EXPECT_EQ("", doPipe.erro);
    EXPECT_EQ(0, doPipe.status);
}

// Every occurrence of `trecho` in the text replaced by `marca`.
std::string substitui(std::string texto, const std::string& trecho, std::string_view marca) {
    for (std::size_t onde = texto.find(trecho); onde != std::string::npos;
         onde = texto.find(trecho, onde + marca.size())) {
        texto.replace(onde, trecho.size(), marca);
    }
    return texto;
}

TEST(Programa, LinhaDeCemMegabytesELidaInteira) {
    // 5,000,000 times a name of 18 characters in 21 bytes, between marks that start nowhere else.
    const std::string_view pedaco = "José da Conceição ";
    std::string nome = "«";
    for (int i = 0; i < 5'000'000; ++i) nome += pedaco;
    nome += "»";
    const std::string cabecalho = "ordem;numero;nome;partido;votos\n";
    Pasta pasta;

    pasta.poe("cidade.csv", cabecalho + "*1;1;" + nome + ";ALFA;7\n2;2;Bia;ALFA;3\n");
    const Execucao lida = pasta.executa("cidade.csv\n");
    EXPECT_EQ(0, lida.status);
    EXPECT_EQ("", lida.erro);
    EXPECT_EQ(prompt +
                  "Número de vagas: 1\n\nVereadores eleitos:\n"
                  "1 - <nome> (ALFA, 7 votos) - Coligação \n\n\n"
                  "Candidatos mais votados (em ordem decrescente de votação e respeitando número "
                  "de vagas):\n"
                  "1 - <nome> (ALFA, 7 votos) - Coligação \n\n\n"
                  "Teriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
                  "(com sua posição no ranking de mais votados)\n\n\n"
                  "Eleitos, que se beneficiaram do sistema proporcional:\n"
                  "(com sua posição no ranking de mais votados)\n\n\n"
                  "Votação (nominal) das coligações e número de candidatos eleitos:\n"
                  "1 - Coligacao: ALFA, 10 votos, 1 candidato eleito\n\n\n"
                  "Votação (nominal) dos partidos e número de candidatos eleitos:\n"
                  "1 - ALFA, 10 votos, 1 candidato eleito\n\n\n"
                  "Total de votos nominais: 10\n",
              substitui(lida.saida, nome, "<nome>"));

    const std::string linhaCurta = "*1;1;" + nome + ";ALFA";
    pasta.poe("cidade.csv", cabecalho + linhaCurta + "\n");
    const Execucao curta = pasta.executa("cidade.csv\n");
    EXPECT_EQ(1, curta.status);
    EXPECT_EQ(prompt, curta.saida);
    // The quoted line stops after 40 characters.
    EXPECT_EQ(
        "apurix: cidade.csv:2: a linha tem 4 campos, mas uma linha de candidato precisa de "
        "pelo menos 5, separados por \";\" (eleito;número;nome;partido;votos): "
        "\"*1;1;«José da Conceição José da Conceiçã…\"\n",
        curta.erro);

    pasta.poe("cidade.csv", cabecalho + "*1;1;" + nome + "\xE9;ALFA;7\n");
    const Execucao latin1 = pasta.executa("cidade.csv\n");
    EXPECT_EQ(1, latin1.status);
    EXPECT_EQ(prompt, latin1.saida);
    // "*1;1;", the name's 90,000,002 characters, and then the byte.
    EXPECT_EQ("apurix: cidade.csv:2: o byte 0xE9 na coluna 90000008 não é UTF-8 válido",
              latin1.erro.substr(0, latin1.erro.find(';')));
}

}  // namespace
}  // namespace apurix
