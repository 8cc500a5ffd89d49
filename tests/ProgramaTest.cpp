// Runs the built program as a user would, with the file name on standard input, and compares
// its whole output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace apurix {
namespace {

const std::string prompt = "Insira nome do arquivo e sua extensão: \n";

std::string conteudoDe(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    return conteudo.str();
}

struct Execucao {
    std::string saida;
    std::string erro;
    int status = -1;
};

// A file of the test's own, removed when the test ends.
class Temporario {
  public:
    explicit Temporario(std::string_view conteudo) {
        descritor = ::mkstemp(caminho.data());
        EXPECT_LE(0, descritor);
        EXPECT_EQ(static_cast<ssize_t>(conteudo.size()),
                  ::write(descritor, conteudo.data(), conteudo.size()));
        ::lseek(descritor, 0, SEEK_SET);
    }
    ~Temporario() {
        ::close(descritor);
        ::unlink(caminho.c_str());
    }
    Temporario(const Temporario&) = delete;
    Temporario& operator=(const Temporario&) = delete;

    int descritor = -1;
    std::string caminho = ::testing::TempDir() + "apurix-XXXXXX";
};

// What the program's standard output is.
enum class Saida {
    capturada,      // a file that the test reads afterwards, or `destino`
    fechada,        // no descriptor 1 at all
    pipeSemLeitor,  // a pipe whose reading end is already closed, as after `apurix | head -0`
};

// How a run is set up, beyond its standard input.
struct Preparo {
    const char* diretorio = APURIX_DADOS_TESTE "/programa";
    const char* destino = nullptr;  // a file that standard output is opened on, when given
    Saida saida = Saida::capturada;
    bool semEntrada = false;  // no descriptor 0 at all, as after `apurix <&-`
};

// Runs apurix as `preparo` says, with `entrada` as its standard input.
Execucao executa(std::string_view entrada, const Preparo& preparo) {
    Temporario in(entrada);
    Temporario out("");
    Temporario err("");
    const pid_t filho = ::fork();
    if (filho == 0) {
        // A shell starts the program with SIGPIPE at its default, whatever the test runner set.
        std::signal(SIGPIPE, SIG_DFL);
        int saida = preparo.destino ? ::open(preparo.destino, O_WRONLY) : out.descritor;
        int pipe[2];
        if (preparo.saida == Saida::pipeSemLeitor) {
            if (::pipe(pipe) != 0) ::_exit(127);
            ::close(pipe[0]);
            saida = pipe[1];
        }
        if (::chdir(preparo.diretorio) != 0 || ::dup2(in.descritor, 0) < 0 ||
            ::dup2(saida, 1) < 0 || ::dup2(err.descritor, 2) < 0) {
            ::_exit(127);
        }
        if (preparo.semEntrada) ::close(0);
        if (preparo.saida == Saida::fechada) ::close(1);
        ::execl(APURIX_PROGRAMA, "apurix", "argumento-ignorado", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Execucao execucao;
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    execucao.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    execucao.saida = conteudoDe(out.caminho);
    execucao.erro = conteudoDe(err.caminho);
    return execucao;
}

// Runs apurix in `diretorio` with `entrada` as its standard input. Standard output goes to
// `destino` when one is given.
Execucao executa(std::string_view entrada, const char* diretorio = APURIX_DADOS_TESTE "/programa",
                 const char* destino = nullptr) {
    Preparo preparo;
    preparo.diretorio = diretorio;
    preparo.destino = destino;
    return executa(entrada, preparo);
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
    const char* const casos[] = {
        "tres-candidatos",             // three candidates, two parties in one coalition
        "quatro-candidatos",           // the comparison reports list one candidate each
        "eleitos-fora-do-inicio",      // gaps in the numbering of the elected
        "mesmo-nome-nos-dois-grupos",  // one name, spelt two canonically equivalent ways
        "partido-sem-candidatos",      // a partner without candidates uses up its number
        "sem-eleitos",                 // no seats: the candidate reports are headings alone
        "todos-eleitos",               // as many seats as candidates: nobody compared
    };
    for (const char* caso : casos) {
        const std::string dados = std::string(APURIX_DADOS_TESTE) + "/programa/" + caso;
        const Execucao execucao = executa(std::string(caso) + ".csv\n");
        EXPECT_EQ(conteudoDe(dados + ".saida"), execucao.saida) << "caso: " << caso;
        EXPECT_EQ("", execucao.erro) << "caso: " << caso;
        EXPECT_EQ(0, execucao.status) << "caso: " << caso;
    }
}

TEST(Programa, EscreveORelatorioDoExemplo) {
    const std::string exemplo = "camara-municipal-sao-bento-das-aguas";
    const Execucao execucao = executa(exemplo + ".csv\n", APURIX_EXEMPLOS);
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
    EXPECT_EQ("apurix: nao-existe.csv: No such file or directory\n",
              executa("nao-existe.csv\n").erro);
    EXPECT_EQ("apurix: .: Is a directory\n", executa(".\n").erro);
}

TEST(Programa, EntradaInvalidaNaoEscreveRelatorio) {
    const struct {
        std::string_view arquivo;
        std::string_view erro;
    } casos[] = {
        {"votos-invalidos.csv",
         "apurix: votos-invalidos.csv:3: o campo de votos não é um número inteiro: \"1,5\"\n"},
        {"estouro-total.csv",
         "apurix: o total de votos nominais sai do intervalo dos inteiros de 64 bits com sinal\n"},
        {"estouro-coligacao.csv",
         "apurix: a soma dos votos da coligação \"ALFAALFA\" sai do intervalo dos inteiros de 64 "
         "bits com sinal\n"},
    };
    for (const auto& caso : casos) {
        const Execucao execucao = executa(std::string(caso.arquivo) + "\n");
        EXPECT_EQ(prompt, execucao.saida) << "arquivo: " << caso.arquivo;
        EXPECT_EQ(caso.erro, execucao.erro) << "arquivo: " << caso.arquivo;
        EXPECT_EQ(1, execucao.status) << "arquivo: " << caso.arquivo;
    }
}

TEST(Programa, FalhaAoEscreverNaoPassaPorSucesso) {
    const Execucao execucao =
        executa("tres-candidatos.csv\n", APURIX_DADOS_TESTE "/programa", "/dev/full");
    EXPECT_EQ("apurix: não foi possível escrever na saída padrão: No space left on device\n",
              execucao.erro);
    EXPECT_EQ(1, execucao.status);
}

TEST(Programa, FalhaAoEscreverEmPipeOuSaidaFechadosNaoPassaPorSucesso) {
    const struct {
        Saida saida;
        std::string_view erro;
    } casos[] = {
        {Saida::pipeSemLeitor, "apurix: não foi possível escrever na saída padrão: Broken pipe\n"},
        {Saida::fechada,
         "apurix: não foi possível escrever na saída padrão: Bad file descriptor\n"},
    };
    for (const auto& caso : casos) {
        Preparo preparo;
        preparo.saida = caso.saida;
        const Execucao execucao = executa("tres-candidatos.csv\n", preparo);
        EXPECT_EQ(caso.erro, execucao.erro);
        EXPECT_EQ(1, execucao.status) << "erro: " << caso.erro;
    }
}

}  // namespace
}  // namespace apurix
