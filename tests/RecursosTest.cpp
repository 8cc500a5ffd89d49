// The program short of memory or of room for its output, and its texts written to a terminal or
// to a file: runs of the built program under limits set as `prlimit` and `ulimit` set them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "plataforma/Texto.hpp"
#include "tests/Execucao.hpp"

namespace apurix {
namespace {

const std::string semMemoria = "apurix: memória insuficiente para apurar o arquivo\n";

// How a run is limited.
struct Limites {
    std::optional<rlim_t> enderecos;  // RLIMIT_AS, as `prlimit --as`
    std::optional<rlim_t> arquivo;    // RLIMIT_FSIZE in bytes, as `ulimit -f`
};

// A folder of the test's own, where the candidate file and the run's outputs are written.
class Pasta {
  public:
    Pasta() {
        std::string modelo = ::testing::TempDir() + "apurix-recursos-XXXXXX";
        EXPECT_NE(nullptr, ::mkdtemp(modelo.data()));
        caminho = modelo;
    }
    ~Pasta() { std::filesystem::remove_all(caminho); }
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;

    void poe(std::string_view nome, std::string_view conteudo) const {
        std::ofstream(caminho + "/" + std::string(nome), std::ios::binary) << conteudo;
    }

    // Runs apurix in the folder with the name on standard input, on one processor, so that the
    // run takes the same path wherever the test runs.
    Execucao executa(std::string_view nome, const Limites& limites = {}) const {
        poe("entrada", std::string(nome) + "\n");
        const std::string saida = caminho + "/saida";
        // Standard error is a pipe, which no file-size limit cuts; its few lines fit in it.
        int erro[2];
        EXPECT_EQ(0, ::pipe(erro));
        const pid_t filho = ::fork();
        if (filho == 0) {
            // A shell starts the program with these signals at their defaults.
            std::signal(SIGPIPE, SIG_DFL);
            std::signal(SIGXFSZ, SIG_DFL);
            cpu_set_t um;
            CPU_ZERO(&um);
            if (::sched_getaffinity(0, sizeof um, &um) == 0) {
                for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                    if (!CPU_ISSET(cpu, &um)) continue;
                    CPU_ZERO(&um);
                    CPU_SET(cpu, &um);
                    ::sched_setaffinity(0, sizeof um, &um);
                    break;
                }
            }
            const int in = ::open((caminho + "/entrada").c_str(), O_RDONLY);
            const int out = ::open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (::chdir(caminho.c_str()) != 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
                ::dup2(erro[1], 2) < 0 || ::close(erro[0]) != 0) {
                ::_exit(127);
            }
            // Set last: the limits are the program's, not the test's.
            if (limites.arquivo) {
                const rlimit limite{*limites.arquivo, *limites.arquivo};
                if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(126);
            }
            if (limites.enderecos) {
                const rlimit limite{*limites.enderecos, *limites.enderecos};
                if (::setrlimit(RLIMIT_AS, &limite) != 0) ::_exit(126);
            }
            ::execl(APURIX_PROGRAMA, "apurix", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(erro[1]);
        int estado = 0;
        ::waitpid(filho, &estado, 0);
        Execucao execucao;
        char pedaco[4096];
        for (ssize_t n; (n = ::read(erro[0], pedaco, sizeof pedaco)) > 0;) {
            execucao.erro.append(pedaco, static_cast<std::size_t>(n));
        }
        ::close(erro[0]);
        execucao.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        execucao.saida = conteudoDe(saida);
        return execucao;
    }

    std::string caminho;
};

// "P" and the number; built piece by piece, as g++ 12 gives a false -Wrestrict on
// `"P" + std::string`.
std::string partido(int numero) {
    std::string nome = "P";
    nome += std::to_string(numero);
    return nome;
}

// A city of 3,000 candidates in 40 parties, paired in coalitions, the first 1,000 elected.
std::string cidadeGerada() {
    std::string conteudo = "ordem;numero;nome;partido;votos\n";
    for (int i = 1; i <= 3000; ++i) {
        const std::string n = std::to_string(i);
        const int par = (i % 40) & ~1;
        // The elected first, as the comparison reports take them; a third of the lines, so that
        // the report is many times the writer's block.
        if (i <= 1000) conteudo += '*';
        conteudo += n + ";" + n + ";Candidata Número " + n + " da Conceição;";
        conteudo += partido(i % 40) + " - " + partido(par) + " / " + partido(par + 1) + ";";
        conteudo += std::to_string(i * 7919 % 10007) + "\n";
    }
    return conteudo;
}

// The system could not even start the program: the exec or the loading of a shared library
// failed, before any of the program ran. The program itself never ends with 127.
bool naoComecou(const Execucao& execucao) {
    return execucao.status == 127 && execucao.saida.empty();
}

// The smallest limit, to a page, above `abaixo` (where `basta` is false) and up to `acima`
// (where it is true) at which `basta` holds.
template <typename Basta>
rlim_t limiar(rlim_t abaixo, rlim_t acima, Basta basta) {
    constexpr rlim_t pagina = 4096;
    while (acima - abaixo > pagina) {
        const rlim_t meio = (abaixo + acima) / 2 / pagina * pagina;
        if (basta(meio)) {
            acima = meio;
        } else {
            abaixo = meio;
        }
    }
    return acima;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool comAddressSanitizer = true;
#else
constexpr bool comAddressSanitizer = false;
#endif

TEST(Memoria, CadaLimiteDaORelatorioInteiroOuSoAMensagem) {
    if (comAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit lets through";
    }
    Pasta pasta;
    pasta.poe("cidade.csv", cidadeGerada());
    const Execucao livre = pasta.executa("cidade.csv");
    ASSERT_EQ(0, livre.status);
    ASSERT_EQ("", livre.erro);

    // From the smallest limit at which the program starts to the smallest at which it writes
    // the whole report, and a little beyond.
    const auto executaCom = [&pasta](rlim_t bytes) {
        return pasta.executa("cidade.csv", {.enderecos = bytes, .arquivo = std::nullopt});
    };
    rlim_t alto = rlim_t{16} << 20;
    while (executaCom(alto).status != 0) {
        alto *= 2;
        ASSERT_LT(alto, rlim_t{1} << 34) << "no limit up to 16 GiB lets the run end";
    }
    const rlim_t baixo =
        limiar(0, alto, [&](rlim_t bytes) { return !naoComecou(executaCom(bytes)); });
    alto = limiar(baixo, alto, [&](rlim_t bytes) { return executaCom(bytes).status == 0; });

    // Every limit between them and a megabyte beyond, two pages apart.
    int completas = 0;
    int semMemoriaVistas = 0;
    for (rlim_t limite = baixo; limite <= alto + (rlim_t{1} << 20); limite += 2 * 4096) {
        const Execucao execucao = executaCom(limite);
        if (naoComecou(execucao)) continue;
        if (execucao.status == 0) {
            EXPECT_EQ(livre.saida, execucao.saida) << "limite: " << limite;
            EXPECT_EQ("", execucao.erro) << "limite: " << limite;
            ++completas;
        } else {
            EXPECT_EQ(1, execucao.status) << "limite: " << limite;
            EXPECT_EQ(semMemoria, execucao.erro) << "limite: " << limite;
            // Before the prompt there is not even the prompt.
            EXPECT_TRUE(execucao.saida.empty() || execucao.saida == prompt)
                << "limite: " << limite << ", saída de " << execucao.saida.size() << " bytes";
            ++semMemoriaVistas;
        }
    }
    EXPECT_LT(0, completas);
    EXPECT_LT(0, semMemoriaVistas);
}

TEST(Escrita, LimiteDeTamanhoDeArquivoDeixaOQueFoiEscritoEStatus1) {
    const std::string exemplo = "camara-municipal-sao-bento-das-aguas";
    Pasta pasta;
    pasta.poe("cidade.csv", conteudoDe(std::string(APURIX_EXEMPLOS) + "/" + exemplo + ".csv"));
    // The expected output holds the prompt too.
    const std::string completa =
        conteudoDe(std::string(APURIX_EXEMPLOS) + "/" + exemplo + ".saida.txt");
    // Nothing fits; the prompt is cut; the report is cut.
    for (const rlim_t bytes : {rlim_t{0}, rlim_t{20}, rlim_t{2000}}) {
        const Execucao execucao =
            pasta.executa("cidade.csv", {.enderecos = std::nullopt, .arquivo = bytes});
        EXPECT_EQ("apurix: não foi possível escrever na saída padrão: File too large\n",
                  execucao.erro)
            << "limite: " << bytes;
        EXPECT_EQ(1, execucao.status) << "limite: " << bytes;
        EXPECT_EQ(completa.substr(0, bytes), execucao.saida) << "limite: " << bytes;
    }
}

TEST(Controles, EscapaControlesMostraCadaUmComoAsCitacoes) {
    const struct {
        std::string_view texto;
        std::string_view mostrado;
    } casos[] = {
        {"", ""},
        {"José da Conceição", "José da Conceição"},
        {"linha\n", "linha\n"},  // the line feeds the reports write
        {"M\x1B[1A\x1B[2K\r", "M\\x1B[1A\\x1B[2K\\r"},
        {"a\tb\x7F\x01", "a\\tb\\x7F\\x01"},
        {std::string_view("\0z", 2), "\\x00z"},
        {"\xC2\x9B"
         "2J",
         "\\x9B2J"},                                         // U+009B, the 8-bit CSI
        {"\xC2\x80\xC2\x9F\xC2\xA0", "\\x80\\x9F\xC2\xA0"},  // C1 ends before U+00A0
        {"\xC3\x9B", "\xC3\x9B"},                            // Û: 9B as a trailing byte
        {"fim\xC2", "fim\\xC2"},                             // a cut character shows its byte
    };
    for (const auto& caso : casos) {
        std::string mostrado = "antes ";
        escapaControles(caso.texto, mostrado, FimDeLinha::guarda);
        EXPECT_EQ("antes " + std::string(caso.mostrado), mostrado) << "texto: " << caso.texto;
    }
}

TEST(Controles, ArquivoRecebeOsTextosComoEstao) {
    Pasta pasta;
    pasta.poe("cidade.csv",
              "ordem;numero;nome;partido;votos\n"
              "*1;46;M\x1B[1A\x1B[2K\x1B[1G\u202E\uFEFF;BETA;10\n"
              "2;47;Tab\taqui\xC2\x9B"
              "2J\x7F;GAMA\x1B[7m;5\n");
    const Execucao execucao = pasta.executa("cidade.csv");
    EXPECT_EQ(0, execucao.status);
    EXPECT_EQ(prompt +
                  "Número de vagas: 1\n\nVereadores eleitos:\n"
                  "1 - M\x1B[1A\x1B[2K\x1B[1G\u202E\uFEFF (BETA, 10 votos) - Coligação \n\n\n"
                  "Candidatos mais votados (em ordem decrescente de votação e respeitando número "
                  "de vagas):\n"
                  "1 - M\x1B[1A\x1B[2K\x1B[1G\u202E\uFEFF (BETA, 10 votos) - Coligação \n\n\n"
                  "Teriam sido eleitos se a votação fosse majoritária, e não foram eleitos:\n"
                  "(com sua posição no ranking de mais votados)\n\n\n"
                  "Eleitos, que se beneficiaram do sistema proporcional:\n"
                  "(com sua posição no ranking de mais votados)\n\n\n"
                  "Votação (nominal) das coligações e número de candidatos eleitos:\n"
                  "1 - Coligacao: BETA, 10 votos, 1 candidato eleito\n"
                  "2 - Coligacao: GAMA\x1B[7m, 5 votos, 0 candidato eleito\n\n\n"
                  "Votação (nominal) dos partidos e número de candidatos eleitos:\n"
                  "1 - BETA, 10 votos, 1 candidato eleito\n"
                  "2 - GAMA\x1B[7m, 5 votos, 0 candidato eleito\n\n\n"
                  "Total de votos nominais: 15\n",
              execucao.saida);
}

TEST(Controles, CitacaoMostraOsControlesC1) {
    Pasta pasta;
    pasta.poe("cidade.csv",
              "ordem;numero;nome;partido;votos\n*1;46;M\xC2\x9B"
              "2J\x1B;BETA\n");
    const Execucao execucao = pasta.executa("cidade.csv");
    EXPECT_EQ(1, execucao.status);
    EXPECT_EQ(
        "apurix: cidade.csv:2: a linha tem 4 campos, mas uma linha de candidato tem pelo menos 5 "
        "separados por \";\" (eleito;número;nome;partido;votos): \"*1;46;M\\x9B2J\\x1B;BETA\"\n",
        execucao.erro);
}

}  // namespace
}  // namespace apurix
