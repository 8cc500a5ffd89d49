// Tests of files as spreadsheets, R and older systems write them: quoted fields, lines without
// data, line ends of every kind, the warnings for a file that reads oddly, the hints after a
// refusal that show how the file was made, and the advice for each encoding.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Carga.hpp"
#include "loader/LeitorDeBlocos.hpp"
#include "loader/Leitura.hpp"
#include "loader/LinhaDeCandidato.hpp"
#include "loader/Recusa.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Descritor.hpp"
#include "tests/kit/Carregamentos.hpp"
#include "tests/kit/Execucao.hpp"
#include "tests/kit/Pasta.hpp"

namespace apurix {
namespace {

// --- Whole files ---

class ArquivosReaisTest : public Carregamentos {
  protected:
    // The same, with what the load writes on standard error, its warnings included, kept in
    // `erro`.
    void carregaGuardandoErro(const std::string& conteudo, std::string_view nome = "cidade.csv") {
        testing::internal::CaptureStderr();
        carrega(conteudo, nome);
        leituras.back().escreveAvisos();
        erro = testing::internal::GetCapturedStderr();
    }

    // Loads the file `caminho` as the loader loads a file it opened, block by block, and lets
    // `muda` change the file on disk once the first block was read, as another program might.
    // The refusal, if any.
    std::optional<Recusa> carregaMudandoDepoisDoPrimeiroBloco(
        const std::string& caminho, void (*muda)(const std::string& caminho)) {
        limpa();
        const Descritor descritor(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_TRUE(descritor.aberto()) << caminho;
        LeitorDeBlocos leitor(descritor.get(), caminho, std::size_t{256} << 10);
        std::vector<std::string> avisos;
        Carga carga(caminho, true, arena, candidatos, partidos, coligacoes, avisos, &leitor);
        for (bool primeiro = true;; primeiro = false) {
            const std::optional<std::string_view> bloco = leitor.proximo();
            if (!bloco) return leitor.getFalha();
            if (std::optional<Recusa> recusada = carga.bloco(*bloco, leitor.fim())) return recusada;
            if (leitor.fim()) return std::nullopt;
            if (primeiro) muda(caminho);
        }
    }

    // Writes the text as a file of the test's folder and returns its path.
    std::string poe(const std::string& conteudo) { return pasta.poe("cidade.csv", conteudo); }

    Arena arena;
    std::string erro;
};

const std::string_view linhasDoExemplo[] = {
    "ordem;numero;nome;partido;votos",
    "*1;45;Ana Lima;ALFA - ALFA / BETA;1.500",
    "",
    "2;13;\"Bruno \"\"Bê\"\" Dias\";BETA - ALFA / BETA;300",
    "3;70;\"Souza; Carla\";GAMA;101;0,5%",
};

// The lines above joined by `fim`, which ends the last one too when `noFim` is set.
std::string comFimDeLinha(std::string_view fim, bool noFim) {
    std::string conteudo(linhasDoExemplo[0]);
    for (std::size_t k = 1; k < std::size(linhasDoExemplo); ++k) {
        conteudo += fim;
        conteudo += linhasDoExemplo[k];
    }
    if (noFim) conteudo += fim;
    return conteudo;
}

TEST_F(ArquivosReaisTest, CadaFimDeLinhaLeOMesmoQueLf) {
    carregaGuardandoErro(comFimDeLinha("\n", true));
    const std::vector<std::string> esperado = retrato();
    ASSERT_EQ(3u, candidatos.size());
    EXPECT_EQ("  Bruno \"Bê\" Dias (BETA, 300 votos) - Coligação ALFA / BETA", esperado[1]);
    EXPECT_EQ("  Souza; Carla (GAMA, 101 votos) - Coligação ", esperado[2]);

    for (const std::string_view fim : {"\r", "\r\n"}) {
        for (const bool noFim : {false, true}) {
            carregaGuardandoErro(comFimDeLinha(fim, noFim));
            EXPECT_EQ(esperado, retrato()) << "fim: " << (fim.size() == 1 ? "CR" : "CRLF");
            EXPECT_EQ("", erro);
        }
    }
    // The three mixed in one file.
    carregaGuardandoErro(
        "h\r*1;45;Ana Lima;ALFA - ALFA / BETA;1.500\n\r\n"
        "2;13;\"Bruno \"\"Bê\"\" Dias\";BETA - ALFA / BETA;300\r"
        "3;70;\"Souza; Carla\";GAMA;101;0,5%\r\n");
    EXPECT_EQ(esperado, retrato());
}

TEST_F(ArquivosReaisTest, LinhasSemDadosSaoPuladas) {
    carregaGuardandoErro(
        "h\n*1;1;Ana;P;5\n;;;;;\n\"\";\"\"\n;;\n2;2;Bia;P;6\n\"\";;;;;;\n;;;;;\r\n;;;;;\n");
    ASSERT_EQ(2u, candidatos.size());
    EXPECT_EQ("Bia", candidatos[1]->getNome());
    EXPECT_EQ("", erro);
}

TEST_F(ArquivosReaisTest, LinhasContamComCadaFimDeLinha) {
    struct Caso {
        std::string conteudo;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"h\r1;1;A;P;5\r\r1;x;B;P;5\r", "cidade.csv:4: o número do candidato"},
        {"h\r\n1;1;A;P;5\r\r\n1;2;B;P\n", "cidade.csv:4: a linha tem 4 campos"},
        {"h\n1;1;\"A;P;5\r1;2;B;P;5", "cidade.csv:2: o 3.º campo (nome) começa com aspas"},
        {"h\n;;;;;\n;;;;;x\n", "cidade.csv:3: o número do candidato não é um número inteiro"},
        {"h\n1;1;A;P;5\r\"\";\"\";;;\"\";x\r", "cidade.csv:3: o número do candidato"},
    };
    for (const Caso& caso : casos) {
        carrega(caso.conteudo);
        EXPECT_TRUE(recusa().starts_with(caso.mensagem)) << caso.conteudo << "\n" << recusa();
    }
}

// A file read in blocks: a CR LF that a block's end cuts in two is one line end, and a file of
// CR alone is read in blocks too, not gathered whole.
TEST_F(ArquivosReaisTest, ArquivoLidoDoDiscoEmBlocosDaOQueOTextoInteiroDa) {
    for (const std::string_view fim : {"\r", "\r\n"}) {
        std::string conteudo = "ordem;numero;nome;partido;votos";
        conteudo += fim;
        for (int k = 0; k < 60000; ++k) {
            // Appended piece by piece: g++ 12 gives a false -Wrestrict on `"*" + std::string`.
            const std::string n = std::to_string(k);
            if (k < 3) conteudo += '*';
            conteudo += n;
            conteudo += ';';
            conteudo += n;
            conteudo += ";\"Nome; ";
            conteudo += n;
            conteudo += "\";P";
            conteudo += std::to_string(k % 7);
            conteudo += ';';
            conteudo += std::to_string(k % 101);
            conteudo += fim;
            // Each block is 256 KiB: a CR lands at the last byte of one.
            if (conteudo.size() < (std::size_t{256} << 10) &&
                conteudo.size() + 200 > (std::size_t{256} << 10)) {
                conteudo.append((std::size_t{256} << 10) - conteudo.size() - 1, ';');
                conteudo += fim;
            }
        }
        conteudo += "9;9;\"Último\";P0;1";
        carrega(conteudo);
        const std::vector<std::string> esperado = retrato();
        ASSERT_EQ(60001u, candidatos.size());

        carregaDoDisco(conteudo);
        EXPECT_EQ(esperado, retrato()) << "fim: " << (fim.size() == 1 ? "CR" : "CRLF");
        // The header, 60,000 candidates, the line that fills the first block and the last one:
        // a CR LF cut in two counted twice would make it 60,005.
        carregaDoDisco(conteudo + std::string(fim) + "1;x;B;P;5");
        EXPECT_NE(std::string::npos, recusa().find(":60004: o número do candidato")) << recusa();
    }
}

TEST_F(ArquivosReaisTest, AvisosPresentesEAusentes) {
    const std::string cabecalhoComoCandidato =
        "apurix: cidade.csv:1: aviso: esta linha parece uma linha de candidato, mas foi tomada "
        "como o cabeçalho e não foi contada; se o arquivo não tem cabeçalho, acrescente um antes "
        "dela\n";
    const auto eleitosForaDoInicio = [](int linha, std::string_view tomados) {
        return "apurix: cidade.csv:" + std::to_string(linha) +
               ": aviso: este candidato não está marcado como eleito (\"*\"), mas os dois "
               "relatórios que comparam os eleitos com os mais votados o trataram como eleito, "
               "porque tomam como " +
               std::string(tomados) + "; ponha os eleitos antes dos demais candidatos\n";
    };
    const std::string duas = "eleitos os 2 primeiros candidatos do arquivo (há 2 vagas)";
    struct Caso {
        std::string conteudo;
        std::string erro;
    };
    const Caso casos[] = {
        {"*1;1;Ana;P;5\n*2;2;Bia;P;6\n", cabecalhoComoCandidato},
        {"\"*1\";\"1\";\"Ana\";\"P - P / Q\";\"5\"\r\n*2;2;Bia;P;6\r\n", cabecalhoComoCandidato},
        {"ordem;numero;nome;partido;votos\n*1;1;Ana;P;5\n", ""},
        {"ordem;1;nome;partido;votos\n*1;1;Ana;P;5\n", ""},
        {"ordem;1;nome;P-Q;5\n*1;1;Ana;P;5\n", ""},
        {"\"*1;1;Ana;P;5\n*1;1;Ana;P;5\n", ""},
        {";;;;;\n*1;1;Ana;P;5\n", ""},
        {"h\n1;1;Ana;P;5\n*2;2;Bia;P;6\n",
         eleitosForaDoInicio(2, "eleito o primeiro candidato do arquivo (há 1 vaga)")},
        {"h\n*1;1;Ana;P;5\n\n;;;;\n2;2;Bia;P;6\n*3;3;Caio;P;7\n4;4;Duda;P;8\n",
         eleitosForaDoInicio(5, duas)},
        {"h\n*1;1;Ana;P;5\n*2;2;Bia;P;6\n3;3;Caio;P;7\n", ""},
        // No seat to compare, and a warning of its own.
        {"h\n1;1;Ana;P;5\n2;2;Bia;P;6\n",
         "apurix: cidade.csv:2: aviso: nenhum candidato está marcado como eleito, e por isso o "
         "número de vagas é 0 e os relatórios não têm eleitos; o primeiro campo desta linha é "
         "\"1\", mas o que marca um eleito é um \"*\" no início desse campo: escreva o primeiro "
         "campo de cada eleito começando por \"*\" (como em \"*1\")\n"},
        {"h\n*1;1;Ana;P;5\n*\xCC\x81;2;Bia;P;6\n*3;3;Caio;P;7\n",
         eleitosForaDoInicio(3, duas) +
             "apurix: cidade.csv:3: aviso: o primeiro campo, \"*\xCC\x81\", tem um \"*\", mas um "
             "eleito só é marcado por um \"*\" logo no início do campo, sem espaço antes nem "
             "acento "
             "sobre ele, e por isso o candidato foi contado como não eleito; se ele foi eleito, "
             "comece o campo pelo \"*\" (como em \"*1\")\n"},
        {"1;1;Ana;P;5\n2;2;Bia;P;6\n*3;3;Caio;P;7\n*4;4;Duda;P;8\n",
         cabecalhoComoCandidato + eleitosForaDoInicio(2, duas)},
    };
    for (const Caso& caso : casos) {
        carregaGuardandoErro(caso.conteudo);
        EXPECT_EQ(caso.erro, erro) << "conteúdo: " << caso.conteudo;
    }
}

// The refusal of a line is followed by a hint only where the line shows how the file was made:
// R's row names, fields separated by commas or tabs, a second header line.
TEST_F(ArquivosReaisTest, DicaDepoisDaRecusaSoOndeALinhaMostraACausa) {
    const std::string doR =
        "; o 1.º campo parece ser o número de linha que o R acrescenta (os row.names), e sem ele "
        "a linha seria aceita: salve o arquivo com write.csv2(…, row.names = FALSE), que não "
        "escreve esses números";
    const auto separadoPor = [](std::string_view quais) {
        return "; o arquivo parece separado por " + std::string(quais) +
               ", e o programa lê campos separados por \";\": abra-o numa planilha e salve-o como "
               "CSV com \";\" como separador de campos";
    };
    const std::string doisCabecalhos =
        "; o arquivo parece ter duas linhas de cabeçalho (nesta, o número e os votos são "
        "títulos, sem algarismos), e só a linha 1 é tomada como cabeçalho: apague uma das duas";
    const std::string numero = "o número do candidato não é um número inteiro: ";
    const std::string votos = "o campo de votos não é um número inteiro: ";
    const std::string umCampo =
        "a linha tem 1 campo, mas uma linha de candidato precisa de pelo menos 5, separados por "
        "\";\" "
        "(eleito;número;nome;partido;votos): ";
    struct Caso {
        std::string conteudo;
        std::int64_t linha;
        std::string motivo;
    };
    const Caso casos[] = {
        // write.csv2 with its row names, quoted; and a first field of digits before a line
        // that reads, unquoted.
        {"\"\";\"ordem\";\"numero\";\"nome\";\"partido\";\"votos\"\n"
         "\"1\";\"*1\";\"45\";\"Ana\";\"ALFA - ALFA / BETA\";1500\n",
         2, numero + "\"*1\"" + doR},
        {"h\n12;3;45;Ana;ALFA;1500\n", 2, votos + "\"ALFA\"" + doR},
        // A first field of digits, but the rest is no candidate line either; a first field
        // that is not all digits.
        {"h\n1;45;Ana;ALFA;1,5\n", 2, votos + "\"1,5\""},
        {"h\n1a;*1;45;Ana;ALFA;1500\n", 2, numero + "\"*1\""},
        // Commas and tabs count as the reading counts ";": a quoted field runs to its closing
        // quote, separators and all.
        {"ordem,numero,nome,partido,votos\n*1,45,Ana Lima,ALFA - ALFA / BETA,1.500\n", 2,
         umCampo + "\"*1,45,Ana Lima,ALFA - ALFA / BETA,1.500\"" + separadoPor("vírgulas")},
        {"h\n2,13,\"Dias, Bruno\",GAMA,300\n", 2,
         umCampo + "\"2,13,\"Dias, Bruno\",GAMA,300\"" + separadoPor("vírgulas")},
        {"h\n\"*1\",\"45\",\"Ana\",\"ALFA\",\"1.500\"\n", 2,
         "o 1.º campo (eleito) está entre aspas (\"), mas depois das aspas que o fecham não vem "
         "\";\" nem o fim da linha (aspas dentro do texto se escrevem dobradas: \"\"): "
         "\"\"*1\",\"45\",\"Ana\",\"ALFA\",\"1.500\"\"" +
             separadoPor("vírgulas")},
        {"h\n\"a,b,c,d,e\"\n", 2, umCampo + "\"\"a,b,c,d,e\"\""},
        {"h\n*1\t45\tAna\tALFA\t1.500\n", 2,
         umCampo + "\"*1\\t45\\tAna\\tALFA\\t1.500\"" + separadoPor("tabulações")},
        {"h\n2;13;Bia, Souza;BETA\n", 2,
         "a linha tem 4 campos, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \"2;13;Bia, Souza;BETA\""},
        // A title above the header: line 2 has headings where the number and the votes go.
        {"Resultado da eleição;;;;\nordem;número;nome;partido;votos\n*1;45;Ana;ALFA;10\n", 2,
         numero + "\"número\"" + doisCabecalhos},
        {"Resultado da eleição\nordem;número;nome;partido;votos\n", 2, numero + "\"número\""},
        {"h;h;h;h;h\n*1;45;Ana;ALFA;10\nordem;número;nome;partido;votos\n", 3,
         numero + "\"número\""},
        {"h;h;h;h;h\nordem;nº 1;nome;partido;votos\n", 2, numero + "\"nº 1\""},
        {"h;h;h;h;h\n;;Ana;;\n", 2, numero + "\"\""},
    };
    for (const Caso& caso : casos) {
        carrega(caso.conteudo);
        const std::optional<Recusa>& recusada = leituras.back().getRecusa();
        ASSERT_TRUE(recusada) << "aceito: " << caso.conteudo;
        EXPECT_EQ(caso.linha, recusada->linha) << "conteúdo: " << caso.conteudo;
        EXPECT_EQ(caso.motivo, recusada->motivo) << "conteúdo: " << caso.conteudo;
    }
}

TEST_F(ArquivosReaisTest, ArquivoRecusadoNaoTemAvisos) {
    carregaGuardandoErro("1;1;Ana;P;5\n2;2;Bia;P;6\n*3;3;Caio;P;x\n");
    EXPECT_EQ("cidade.csv:3: o campo de votos não é um número inteiro: \"x\"", recusa());
    EXPECT_EQ("", erro);
}

// ASCII text in UTF-16 without a byte-order mark: each letter followed, or preceded, by a NUL.
std::string emUtf16Le(std::string_view ascii) {
    std::string texto;
    for (const char c : ascii) texto += {c, '\0'};
    return texto;
}

std::string emUtf16Be(std::string_view ascii) {
    std::string texto;
    for (const char c : ascii) texto += {'\0', c};
    return texto;
}

TEST_F(ArquivosReaisTest, CadaCodificacaoTemSeuConselho) {
    struct Caso {
        std::string conteudo;
        std::string erro;
    };
    const std::string utf16 =
        "cidade.csv:1: o arquivo está em UTF-16 (começa com a marca de ordem de bytes do "
        "UTF-16), e o programa lê só UTF-8; converta-o com: iconv -f UTF-16 -t UTF-8 "
        "'cidade.csv' > 'cidade.csv.utf8'";
    const auto semMarca = [](std::string_view ordem) {
        return "cidade.csv:1: o arquivo parece estar em UTF-16" + std::string(ordem) +
               " (a primeira linha tem um byte nulo a cada dois bytes), e o programa lê só UTF-8; "
               "converta-o com: iconv -f UTF-16" +
               std::string(ordem) + " -t UTF-8 'cidade.csv' > 'cidade.csv.utf8'";
    };
    using namespace std::string_literals;
    const Caso casos[] = {
        {"\xFF\xFEo\0r\0d\0\n\0"s, utf16},
        {"\xFE\xFF\0o\0r\0d\0\n"s, utf16},
        // Without the mark: the header passes, and the next line, refused for its fields, is
        // UTF-16 too. In little-endian order each line after the first starts with a NUL byte.
        {emUtf16Le("ord\n*1;45\n"), semMarca("LE")},
        {emUtf16Be("ord\n*1;45\n"), semMarca("BE")},
        {emUtf16Le("ord\r\n*1"), semMarca("LE")},
        // A header with "ú", which is not UTF-8 here, is refused at once.
        {"n\0\xFA\0m\0\n\0"s, semMarca("LE")},
        // A line without NUL bytes after such a header is refused for what it is.
        {emUtf16Le("ord") + "\n1;x;Ana;P;5\n",
         "cidade.csv:2: o número do candidato não é um número inteiro: \"x\""},
        // One line pasted from Windows-1252 into a file of UTF-8.
        {"ordem;número;nome;partido;votos\n*1;1;Ana;P;5\n2;2;Jos\xE9;P;6\n",
         "cidade.csv:3: o byte 0xE9 na coluna 8 não é UTF-8 válido, mas linhas "
         "anteriores têm letras em UTF-8: o arquivo mistura codificações. Corrija a linha 3 (e "
         "as outras que não forem UTF-8) num editor que salve em UTF-8; converter o arquivo "
         "inteiro estragaria as linhas que já estão certas"},
        // All ASCII before the line: the whole file is taken as Windows-1252.
        {"ordem;numero\r*1;1;Ana;P;5\r2;2;Jos\xE9;P;6\r",
         "cidade.csv:3: o byte 0xE9 na coluna 8 não é UTF-8 válido; se o arquivo foi "
         "salvo em ISO-8859-1 ou Windows-1252, converta-o com: iconv -f WINDOWS-1252 -t UTF-8 "
         "'cidade.csv' > 'cidade.csv.utf8'"},
    };
    for (const Caso& caso : casos) {
        carrega(caso.conteudo);
        EXPECT_EQ(caso.erro, recusa());
    }
}

// A file's name is the user's to choose only as far as the archive it came in lets them: every
// message shows it escaped, and the advice to convert gives a command only for a name that shows
// as it is, so that what is copied from the screen is what runs.
TEST_F(ArquivosReaisTest, NomeDoArquivoEscapadoEmCadaMensagem) {
    const std::string latin1 = "ordem;numero\n1;1;Jos\xE9;P;5\n";
    const std::string utf16("\xFF\xFEo\0\n\0", 6);
    const std::string semComando =
        " para UTF-8 com o iconv (o comando não é mostrado porque o nome do arquivo tem "
        "caracteres que não aparecem na tela como são)";
    const std::string byteInvalido =
        ":2: o byte 0xE9 na coluna 8 não é UTF-8 válido; se o arquivo foi salvo em ISO-8859-1 ou "
        "Windows-1252, ";
    const std::string emUtf16 =
        ":1: o arquivo está em UTF-16 (começa com a marca de ordem de bytes do UTF-16), e o "
        "programa lê só UTF-8; ";
    const std::string falsa = "dados.csv\x1B[H\x1B[J; touch PWNED #";
    const std::string falsaEscapada = "dados.csv\\x1B[H\\x1B[J; touch PWNED #";
    struct Caso {
        std::string nome;
        std::string conteudo;
        std::string erro;
    };
    const Caso casos[] = {
        {falsa, "h\n1;1;Ana;P;x\n",
         falsaEscapada + ":2: o campo de votos não é um número inteiro: \"x\""},
        {falsa, latin1, falsaEscapada + byteInvalido + "converta-o de WINDOWS-1252" + semComando},
        {"foto\u202Ecsv.exe", utf16,
         "foto\\u{202E}csv.exe" + emUtf16 + "converta-o de UTF-16" + semComando},
        {"relat\xF3rio.csv", latin1,
         "relat\\xF3rio.csv" + byteInvalido + "converta-o de WINDOWS-1252" + semComando},
        // A name that starts with "-" is no option of the command.
        {"--output=resultado.csv", latin1,
         "--output=resultado.csv" + byteInvalido +
             "converta-o com: iconv -f WINDOWS-1252 -t UTF-8 './--output=resultado.csv' > "
             "'./--output=resultado.csv.utf8'"},
        {"it's $(x) `y`.csv", utf16,
         "it's $(x) `y`.csv" + emUtf16 +
             "converta-o com: iconv -f UTF-16 -t UTF-8 'it'\\''s $(x) `y`.csv' > 'it'\\''s $(x) "
             "`y`.csv.utf8'"},
    };
    for (const Caso& caso : casos) {
        carrega(caso.conteudo, caso.nome);
        EXPECT_EQ(caso.erro, recusa()) << caso.nome;
    }
}

TEST_F(ArquivosReaisTest, AvisoNomeiaOArquivoEscapado) {
    carregaGuardandoErro("*1;1;Ana;P;5\n", "a\x1B[2Jb\u200F.csv");
    EXPECT_EQ(
        "apurix: a\\x1B[2Jb\\u{200F}.csv:1: aviso: esta linha parece uma linha de candidato, mas "
        "foi tomada como o cabeçalho e não foi contada; se o arquivo não tem cabeçalho, acrescente "
        "um antes dela\n",
        erro);
}

// The command of the advice, copied and run by a shell where the file is, converts that file and
// touches no other, whatever its name holds.
TEST_F(ArquivosReaisTest, ComandoDoConselhoConverteOArquivoNomeado) {
    const std::string latin1 = "ordem;numero\n1;1;Jos\xE9;P;5\n";
    for (const std::string nome : {"--output=resultado.csv", "-",
                                   "it's $(touch PWNED) `touch PWNED`.csv", "a b;c|d&>e.csv"}) {
        const Pasta onde;
        const std::filesystem::path pasta = onde.caminho();
        onde.poe(nome, latin1);
        onde.poe("resultado.csv", "intacto\n");
        // The advice is taken from the message, as a user copies it.
        carrega(latin1, nome);
        const std::string texto = recusa();
        const std::string comeco = "converta-o com: ";
        const std::size_t comando = texto.find(comeco);
        ASSERT_NE(std::string::npos, comando) << texto;
        const std::string linha = texto.substr(comando + comeco.size());
        Preparo shell;
        shell.programa = "/bin/sh";
        shell.argumentos = {"-c", linha};
        EXPECT_EQ(0, onde.executa("", shell).status) << linha;
        EXPECT_EQ("ordem;numero\n1;1;José;P;5\n", conteudoDe(pasta / (nome + ".utf8"))) << linha;
        EXPECT_EQ("intacto\n", conteudoDe(pasta / "resultado.csv")) << linha;
        EXPECT_FALSE(std::filesystem::exists(pasta / "PWNED")) << linha;
    }
}

// A file in UTF-16 without its mark that is its header alone holds no candidate line: it gives
// the empty reports, as before the mark was looked for.
TEST_F(ArquivosReaisTest, SoOCabecalhoEmUtf16SemMarcaNaoERecusado) {
    for (const std::string& conteudo : {emUtf16Le("ord"), emUtf16Be("ord\n")}) {
        carregaGuardandoErro(conteudo);
        EXPECT_EQ("", erro);
        EXPECT_TRUE(candidatos.empty());
    }
}

// Mixed encodings are seen across the blocks of a file read from disk.
TEST_F(ArquivosReaisTest, CodificacoesMisturadasEmOutroBloco) {
    std::string conteudo = "ordem;número;nome;partido;votos\n";
    for (int k = 0; k < 30000; ++k) conteudo += "1;" + std::to_string(k) + ";Ana;P;5\n";
    conteudo += "1;1;Jos\xE9;P;5\n";
    carregaDoDisco(conteudo);
    EXPECT_NE(std::string::npos,
              recusa().find(":30002: o byte 0xE9 na coluna 8 não é UTF-8 válido, mas linhas "
                            "anteriores"))
        << recusa();
}

// --- A file that another program changes while it is read ---

// A header and 30,000 candidates with accented names, some 800 KB: four blocks.
std::string arquivoDeVariosBlocos() {
    std::string conteudo = "ordem;número;nome;partido;votos\n";
    for (int k = 1; k <= 30000; ++k) {
        conteudo +=
            std::to_string(k) + ";" + std::to_string(k) + ";José " + std::to_string(k) + ";P;1\n";
    }
    return conteudo;
}

// The same size and other bytes, as another version of the file written over it, with the
// modification time of that version, as `cp -p` gives it.
void sobrescreveDoMesmoTamanho(const std::string& caminho) {
    std::string outro = arquivoDeVariosBlocos();
    for (char& c : outro) {
        if (c == '1') c = '2';
    }
    std::ofstream(caminho, std::ios::binary | std::ios::in) << outro;
    const timespec datas[] = {{1, 0}, {1, 0}};
    ::utimensat(AT_FDCWD, caminho.c_str(), datas, 0);
}

// A line of Windows-1252 written over one of the second block, while the file grows: without a
// second look at the file it would be refused for mixing encodings.
void escreveLinhaEmOutraCodificacao(const std::string& caminho) {
    std::string conteudo = conteudoDe(caminho);
    const std::size_t linha = conteudo.find("\n20000;") + 1;
    const std::size_t jose = conteudo.find("José", linha);
    conteudo.replace(jose, 5, "Jos\xE9 ");
    std::ofstream(caminho, std::ios::binary | std::ios::in) << conteudo << "30001;1;Ana;P;1\n";
}

TEST_F(ArquivosReaisTest, ArquivoQueMudaEnquantoELidoERecusado) {
    struct Caso {
        std::string_view mudanca;
        void (*muda)(const std::string& caminho);
    };
    const Caso casos[] = {
        {"truncado",
         [](const std::string& caminho) { std::filesystem::resize_file(caminho, 300000); }},
        {"estendido",
         [](const std::string& caminho) {
             std::ofstream(caminho, std::ios::binary | std::ios::app) << "30001;1;Ana;P;1\n";
         }},
        {"sobrescrito por um menor",
         [](const std::string& caminho) {
             std::ofstream(caminho, std::ios::binary) << "ordem;número;nome;partido;votos\n";
         }},
        {"sobrescrito do mesmo tamanho", sobrescreveDoMesmoTamanho},
        // The file being read is whole, but no longer the one of that name.
        {"substituído por outro com o mesmo nome",
         [](const std::string& caminho) {
             const std::string novo = caminho + ".novo";
             std::ofstream(novo, std::ios::binary) << "ordem;numero\n1;1;Outro;Q;9\n";
             std::filesystem::rename(novo, caminho);
         }},
        {"linha de outra codificação", escreveLinhaEmOutraCodificacao},
    };
    for (const Caso& caso : casos) {
        const std::string caminho = poe(arquivoDeVariosBlocos());
        const std::optional<Recusa> recusada =
            carregaMudandoDepoisDoPrimeiroBloco(caminho, caso.muda);
        ASSERT_TRUE(recusada) << caso.mudanca;
        EXPECT_EQ(caminho +
                      ": o arquivo mudou enquanto era lido; rode de novo quando ele estiver "
                      "completo",
                  recusada->mensagem())
            << caso.mudanca;
    }
}

// A pipe has no place beside it for a converted file: the command writes to the working
// directory.
TEST_F(ArquivosReaisTest, ConversaoDeUmPipeVaiParaODiretorioDeTrabalho) {
    const auto comando = [](std::string_view de, const std::string& arquivo,
                            const std::string& convertido) {
        return "converta-o com: iconv -f " + std::string(de) + " -t UTF-8 '" + arquivo + "' > '" +
               convertido + ".utf8'";
    };
    struct Caso {
        std::string conteudo;
        std::string_view inicio;
        std::string_view de;
    };
    const Caso casos[] = {
        {"ordem;numero\n1;1;Jos\xE9;P;5\n", ":2: o byte 0xE9", "WINDOWS-1252"},
        {std::string("\xFF\xFEo\0\n\0", 6), ":1: o arquivo está em UTF-16 ", "UTF-16"},
    };
    for (const Caso& caso : casos) {
        int pipe[2];
        ASSERT_EQ(0, ::pipe(pipe));
        const Descritor leitura(pipe[0]);
        Descritor escrita(pipe[1]);
        ASSERT_EQ(static_cast<ssize_t>(caso.conteudo.size()),
                  ::write(escrita.get(), caso.conteudo.data(), caso.conteudo.size()));
        ::close(escrita.solta());
        const std::string numero = std::to_string(leitura.get());
        carregaPeloNome("/dev/fd/" + numero);
        EXPECT_TRUE(recusa().starts_with("/dev/fd/" + numero + std::string(caso.inicio)))
            << recusa();
        EXPECT_TRUE(recusa().ends_with(comando(caso.de, "/dev/fd/" + numero, numero))) << recusa();
    }
    // A regular file reached through a descriptor: /dev/fd/3.utf8 could not be written either.
    const std::string arquivo = poe("ordem;numero\n1;1;Jos\xE9;P;5\n");
    for (const std::string_view pasta : {"/dev/fd/", "/proc/self/fd/"}) {
        const Descritor descritor(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC));
        const std::string nome = std::to_string(descritor.get());
        carregaPeloNome(std::string(pasta) + nome);
        EXPECT_TRUE(recusa().ends_with(comando("WINDOWS-1252", std::string(pasta) + nome, nome)))
            << recusa();
    }
}

}  // namespace
}  // namespace apurix
