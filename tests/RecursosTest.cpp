// The program short of memory or of room for its output, its texts written to a terminal or to
// a file, and the terminal it asks at: runs of the built program under limits set as `prlimit`
// and `ulimit` set them, with its output on a file, a pipe or a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plataforma/Texto.hpp"
#include "tests/kit/Execucao.hpp"
#include "tests/kit/Pasta.hpp"

namespace apurix {
namespace {

const std::string semMemoria = "apurix: memória insuficiente para apurar o arquivo\n";

// Whether the process has ended, without reaping it.
bool terminou(pid_t filho) {
    siginfo_t estado{};
    return ::waitid(P_PID, static_cast<id_t>(filho), &estado, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           estado.si_pid == filho;
}

// Waits until the process is blocked in one of the system calls, with `primeiro` as its first
// argument when one is given, as /proc tells; false when it ends first. The process is asked
// again every millisecond: what is waited for is the state, whenever it comes.
bool esperaBloqueadoEm(pid_t filho, std::initializer_list<long> chamadas,
                       std::optional<long> primeiro = std::nullopt) {
    const std::string arquivo = "/proc/" + std::to_string(filho) + "/syscall";
    for (;;) {
        if (terminou(filho)) return false;
        std::ifstream registro(arquivo);
        long chamada = -1;
        std::string argumento;
        if (registro >> chamada >> argumento) {
            const bool essa =
                std::find(chamadas.begin(), chamadas.end(), chamada) != chamadas.end();
            if (essa && (!primeiro || std::stol(argumento, nullptr, 16) == *primeiro)) return true;
        }
        const timespec umMilissegundo{0, 1000000};
        ::nanosleep(&umMilissegundo, nullptr);
    }
}

// Runs the program in the folder with the name on standard input, on one processor, so that
// the run takes the same path wherever the test runs, and set up as `preparo` says otherwise.
Execucao executa(const Pasta& pasta, std::string_view nome, Preparo preparo = {}) {
    preparo.umProcessador = true;
    return pasta.executa(std::string(nome) + "\n", std::move(preparo));
}

// A run with standard output as given, under these limits.
Preparo preparo(Saida saida, std::optional<rlim_t> enderecos = std::nullopt,
                std::optional<rlim_t> tamanhoDeArquivo = std::nullopt) {
    Preparo feito;
    feito.saida = saida;
    feito.enderecos = enderecos;
    feito.tamanhoDeArquivo = tamanhoDeArquivo;
    return feito;
}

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

// The smallest limit, to `passo`, above `abaixo` (where `basta` is false) and up to `acima`
// (where it is true) at which `basta` holds.
template <typename Basta>
rlim_t limiar(rlim_t abaixo, rlim_t acima, rlim_t passo, Basta basta) {
    while (acima - abaixo > passo) {
        const rlim_t meio = (abaixo + acima) / 2 / passo * passo;
        if (basta(meio)) {
            acima = meio;
        } else {
            abaixo = meio;
        }
    }
    return acima;
}

// The smallest limit on the address space at which the program starts, and the smallest at
// which it writes the whole report, each to `passo`.
template <typename ExecutaCom>
std::pair<rlim_t, rlim_t> limiares(rlim_t passo, ExecutaCom executaCom) {
    rlim_t alto = rlim_t{16} << 20;
    while (executaCom(alto).status != 0) {
        alto *= 2;
        if (alto >= rlim_t{1} << 36) {
            ADD_FAILURE() << "no limit up to 64 GiB lets the run end";
            return {alto, alto};
        }
    }
    const rlim_t baixo =
        limiar(0, alto, passo, [&](rlim_t bytes) { return !naoComecou(executaCom(bytes)); });
    return {baixo, limiar(baixo, alto, passo,
                          [&](rlim_t bytes) { return executaCom(bytes).status == 0; })};
}

// Every limit gives the whole report of the run without limits, or the one message of memory
// short with nothing written but the prompt (or nothing, before it); both must be seen.
template <typename ExecutaCom>
void confereCadaLimite(const std::vector<rlim_t>& limites, const Execucao& livre,
                       ExecutaCom executaCom) {
    int completas = 0;
    int semMemoriaVistas = 0;
    for (const rlim_t limite : limites) {
        const Execucao execucao = executaCom(limite);
        if (naoComecou(execucao)) continue;
        // Only the system kills so: the machine itself ran short, whatever the limit.
        if (execucao.sinal == SIGKILL) {
            GTEST_SKIP() << "o sistema matou o programa (SIGKILL) no limite " << limite
                         << ": falta memória na máquina para o teste";
        }
        if (execucao.status == 0) {
            EXPECT_EQ(livre.saida, execucao.saida) << "limite: " << limite;
            EXPECT_EQ(livre.erro, execucao.erro) << "limite: " << limite;
            ++completas;
        } else {
            EXPECT_EQ(1, execucao.status) << "limite: " << limite;
            EXPECT_EQ(semMemoria, execucao.erro) << "limite: " << limite;
            // Before the prompt there is not even the prompt.
            EXPECT_TRUE(execucao.saida.empty() || execucao.saida == prompt)
                << "limite: " << limite << ", saída: " << execucao.saida.substr(0, 200);
            ++semMemoriaVistas;
        }
    }
    EXPECT_LT(0, completas);
    EXPECT_LT(0, semMemoriaVistas);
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
    const Execucao livre = executa(pasta, "cidade.csv");
    ASSERT_EQ(0, livre.status);
    ASSERT_EQ("", livre.erro);
    const auto executaCom = [&pasta](rlim_t bytes) {
        return executa(pasta, "cidade.csv", preparo(Saida::arquivo, bytes));
    };
    // Every limit from the smallest at which the program starts to a megabyte beyond the
    // smallest at which it writes the whole report, two pages apart.
    const auto [baixo, alto] = limiares(4096, executaCom);
    std::vector<rlim_t> limites;
    for (rlim_t limite = baixo; limite <= alto + (rlim_t{1} << 20); limite += 2 * 4096) {
        limites.push_back(limite);
    }
    confereCadaLimite(limites, livre, executaCom);
}

// The memory the system can still give, from /proc/meminfo; nothing when it does not say.
std::optional<std::uint64_t> memoriaDisponivel() {
    std::ifstream meminfo("/proc/meminfo");
    std::string campo;
    std::uint64_t kib = 0;
    while (meminfo >> campo >> kib) {
        if (campo == "MemAvailable:") return kib << 10;
        meminfo.ignore(64, '\n');
    }
    return std::nullopt;
}

TEST(Memoria, NomeDe200MBDaORelatorioInteiroOuSoAMensagem) {
    if (comAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit lets through";
    }
    // A run takes some 700 MB, and the report of two lines with the name 400 MB, read through
    // a pipe as it comes.
    constexpr std::uint64_t precisa = std::uint64_t{3} << 30;
    if (const auto disponivel = memoriaDisponivel(); !disponivel || *disponivel < precisa) {
        GTEST_SKIP() << "a memória disponível não chega aos 3 GiB que o teste pede";
    }
    // The city, and after its elected a candidate elected with the most votes and a name of
    // 200 MB, which its two report lines write from where it lies: through the writer's block
    // and the lines before it a report is well under way when the name comes.
    Pasta pasta;
    {
        std::ofstream arquivo(pasta.caminho() + "/grande.csv", std::ios::binary);
        const std::string cidade = cidadeGerada();
        const std::size_t fimDosEleitos = cidade.find("\n1001;");
        arquivo << cidade.substr(0, fimDosEleitos + 1) << "*1001;1001;";
        std::string pedaco(std::size_t{1} << 20, ' ');
        for (std::size_t k = 0; k < pedaco.size(); ++k) {
            pedaco[k] = static_cast<char>('a' + k % 26);
        }
        for (int mega = 0; mega < 200; ++mega) arquivo << pedaco;
        arquivo << ";P0 - P0 / P1;100000\n" << cidade.substr(fimDosEleitos + 1);
    }
    const auto executaCom = [&pasta](std::optional<rlim_t> bytes) {
        return executa(pasta, "grande.csv", preparo(Saida::resumida, bytes));
    };
    const Execucao livre = executaCom(std::nullopt);
    ASSERT_EQ(0, livre.status);
    ASSERT_EQ("", livre.erro);
    ASSERT_NE(std::string::npos, livre.saida.find("[4")) << livre.saida.substr(0, 200);

    // A run takes about a second: the limits are found to a megabyte, then tried at 16 steps
    // from the first to the second and every 256 KiB for the 2 MiB around the second.
    const auto [baixo, alto] = limiares(rlim_t{1} << 20, executaCom);
    std::vector<rlim_t> limites;
    for (rlim_t k = 0; k < 16; ++k) limites.push_back(baixo + (alto - baixo) * k / 16);
    for (rlim_t limite = alto - (rlim_t{1} << 20); limite <= alto + (rlim_t{1} << 20);
         limite += rlim_t{256} << 10) {
        limites.push_back(limite);
    }
    confereCadaLimite(limites, livre, executaCom);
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
            executa(pasta, "cidade.csv", preparo(Saida::arquivo, std::nullopt, bytes));
        EXPECT_EQ(
            "apurix: não foi possível escrever na saída padrão: o arquivo chegou ao tamanho máximo "
            "permitido\n",
            execucao.erro)
            << "limite: " << bytes;
        EXPECT_EQ(1, execucao.status) << "limite: " << bytes;
        EXPECT_EQ(completa.substr(0, bytes), execucao.saida) << "limite: " << bytes;
    }
}

TEST(Escrita, SaidaSemBloqueioCheiaEEsperadaAteCaberOResto) {
    // The report is many times the pipe's page: the program meets it full again and again, and
    // the test reads it only once the program waits for room.
    Pasta pasta;
    pasta.poe("cidade.csv", cidadeGerada());
    const Execucao esperada = executa(pasta, "cidade.csv");
    Preparo semBloqueio = preparo(Saida::semBloqueio);
    // Read only once the program has met its output full and waits for room, or ended.
    semBloqueio.durante = [](EmCurso& emCurso) {
        esperaBloqueadoEm(emCurso.filho, {SYS_poll, SYS_ppoll});
    };
    const Execucao execucao = executa(pasta, "cidade.csv", semBloqueio);
    EXPECT_EQ("", execucao.erro);
    EXPECT_EQ(0, execucao.status);
    EXPECT_TRUE(esperada.saida == execucao.saida)
        << execucao.saida.size() << " bytes de " << esperada.saida.size();
}

TEST(Controles, ArquivoRecebeOsTextosComoEstao) {
    Pasta pasta;
    pasta.poe("cidade.csv",
              "ordem;numero;nome;partido;votos\n"
              "*1;46;M\x1B[1A\x1B[2K\x1B[1G\u202E\uFEFF;BETA;10\n"
              "2;47;Tab\taqui\xC2\x9B"
              "2J\x7F;GAMA\x1B[7m;5\n");
    const Execucao execucao = executa(pasta, "cidade.csv");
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
    const Execucao execucao = executa(pasta, "cidade.csv");
    EXPECT_EQ(1, execucao.status);
    EXPECT_EQ(
        "apurix: cidade.csv:2: a linha tem 4 campos, mas uma linha de candidato precisa de pelo "
        "menos 5, separados por \";\" (eleito;número;nome;partido;votos): "
        "\"*1;46;M\\x9B2J\\x1B;BETA\"\n",
        execucao.erro);
}

// Names longer than the writer's block and than the pieces that a terminal's escapes are made
// in, of letters of one to four bytes and control characters, so that the ends of the pieces
// fall inside characters of every length; a party of such a name, in a coalition with another.
std::string nomesLongos() {
    const std::string_view ciclo[] = {"a",       "ç",        "€",  "\xF0\x9F\x98\x80",
                                      "\x1B[2J", "\xC2\x9B", "\t", "Ó"};
    const auto texto = [&ciclo](std::size_t bytes, std::size_t desde) {
        std::string feito;
        for (std::size_t k = desde; feito.size() < bytes; ++k) {
            feito += ciclo[k % std::size(ciclo)];
            if (k % 7 == 0) feito += ciclo[k % 5];
        }
        return feito;
    };
    const std::string nome = texto(100000, 0);
    const std::string partido = texto(70000, 3);
    return "ordem;numero;nome;partido;votos\n*1;1;" + nome + ";" + partido + " - " + partido +
           " / BETA;10\n2;2;Curto;BETA;5\n*3;3;" + nome + "2;GAMA\x1B[1m;7\n";
}

TEST(Controles, NoTerminalTextosLongosSaoEscapadosComoInteiros) {
    Pasta pasta;
    pasta.poe("longos.csv", nomesLongos());
    const Execucao arquivo = executa(pasta, "longos.csv");
    ASSERT_EQ(0, arquivo.status);
    const Execucao terminal = executa(pasta, "longos.csv", preparo(Saida::terminal));
    EXPECT_EQ(0, terminal.status);
    EXPECT_EQ(arquivo.erro, terminal.erro);
    std::string escapada;
    escapaControles(arquivo.saida, escapada, FimDeLinha::guarda);
    const auto diferenca = std::mismatch(escapada.begin(), escapada.end(), terminal.saida.begin(),
                                         terminal.saida.end());
    EXPECT_TRUE(escapada == terminal.saida)
        << "difere no byte " << (diferenca.first - escapada.begin()) << " de " << escapada.size()
        << ", com " << terminal.saida.size() << " escritos";
}

TEST(Memoria, NadaEAlocadoDepoisDoInicioDoRelatorio) {
    // The watched program stops at any allocation once the report has begun. On files of every
    // kind, refused ones and one that does not open among them, and with its output on a file
    // and on a terminal, it gives what the program gives. The sweeps of the limits cannot tell
    // as much: the loader's block for a long line is given back before the report, and a copy
    // of the line made while writing it fits in that room at every limit the loading passed.
    Pasta pasta;
    pasta.poe("longos.csv", nomesLongos());
    pasta.poe("cidade.csv", cidadeGerada());
    std::vector<std::string> nomes = {
        "longos.csv", "cidade.csv", "nao-existe.csv",
        std::string(APURIX_EXEMPLOS) + "/camara-municipal-sao-bento-das-aguas.csv"};
    for (const auto& dado :
         std::filesystem::directory_iterator(std::string(APURIX_DADOS_TESTE) + "/programa")) {
        if (dado.path().extension() == ".csv") nomes.push_back(dado.path());
    }
    for (const std::string& nome : nomes) {
        const Execucao esperada = executa(pasta, nome);
        for (const Saida saida : {Saida::arquivo, Saida::terminal}) {
            Preparo vigiado = preparo(saida);
            vigiado.programa = APURIX_VIGIADO;
            const Execucao vigiada = executa(pasta, nome, vigiado);
            const bool terminal = saida == Saida::terminal;
            std::string mostrada;
            if (terminal) escapaControles(esperada.saida, mostrada, FimDeLinha::guarda);
            EXPECT_EQ(esperada.erro, vigiada.erro) << nome << (terminal ? ", no terminal" : "");
            EXPECT_EQ(esperada.status, vigiada.status) << nome;
            EXPECT_TRUE((terminal ? mostrada : esperada.saida) == vigiada.saida) << nome;
        }
    }
}

TEST(Pergunta, OEditorJaTemOTerminalQuandoAPerguntaEEscrita) {
    // Standard input is a terminal, and standard output a pipe that is full: the program blocks
    // in writing the prompt, and until the test reads the pipe the prompt is not out. By then
    // the line editor must hold the terminal, so that a key typed as soon as the prompt shows,
    // a Ctrl-D here, is the editor's: with the terminal's own line editing it would be lost.
    Pasta pasta;
    Preparo preparo;
    preparo.entrada = Entrada::terminal;
    preparo.saida = Saida::pipeCheio;
    bool doEditor = false;
    preparo.durante = [&doEditor](EmCurso& emCurso) {
        ASSERT_TRUE(esperaBloqueadoEm(emCurso.filho, {SYS_write}, STDOUT_FILENO))
            << "o programa terminou sem escrever a pergunta";
        termios modo{};
        ::tcgetattr(emCurso.entrada, &modo);
        doEditor = (modo.c_lflag & (ICANON | ECHO)) == 0;
        EXPECT_TRUE(doEditor) << "a pergunta é escrita antes de o editor de linha tomar o terminal";
        if (doEditor) {
            ASSERT_EQ(1, ::write(emCurso.entrada, "\x04", 1));
        } else {
            ::kill(emCurso.filho,
                   SIGKILL);  // it would wait for ever for the Ctrl-D the terminal took
        }
    };
    const Execucao execucao = executa(pasta, "", preparo);
    if (!doEditor) return;
    EXPECT_EQ(conteudoDe(std::string(APURIX_DADOS_TESTE) + "/terminal/fim-da-entrada.saida"),
              execucao.saida);
    EXPECT_EQ("apurix: nenhum nome de arquivo foi informado\n", execucao.erro);
    EXPECT_EQ(0, execucao.status);
}

// The room left in the folder of the tests' files.
std::uint64_t espacoLivre(const std::string& pasta) {
    struct statvfs sistema {};
    if (::statvfs(pasta.c_str(), &sistema) != 0) return 0;
    return std::uint64_t{sistema.f_bavail} * sistema.f_frsize;
}

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// The reason a run of gigabytes cannot take place here, or empty when it can.
std::string semLugarPara(const Pasta& pasta, std::uint64_t memoria, std::uint64_t disco) {
    if (comAddressSanitizer) return "AddressSanitizer's shadow memory would double the run";
    if (const auto disponivel = memoriaDisponivel(); !disponivel || *disponivel < memoria) {
        return "the run needs " + std::to_string(memoria / GiB) + " GiB of memory available, " +
               "and there are " + std::to_string(disponivel.value_or(0) / MiB) + " MiB";
    }
    if (espacoLivre(pasta.caminho()) < disco) {
        return "the run needs " + std::to_string(disco / GiB) + " GiB free on disk";
    }
    return "";
}

// A text of gigabytes, never held whole: blocks of about a MiB, or of one piece when it is
// longer, each one piece repeated: `perto` in the blocks within `raio` of any of `lugares`, and
// `comum` in the others.
struct TextoLongo {
    std::string comum;
    std::uint64_t minimo = 0;  // the text is at least this long
    std::string perto;
    std::vector<std::uint64_t> lugares;
    std::uint64_t raio = 0;

    // One piece repeated to at least `minimo` bytes.
    static TextoLongo repetido(std::string peca, std::uint64_t minimo) {
        TextoLongo texto;
        texto.comum = std::move(peca);
        texto.minimo = minimo;
        return texto;
    }

    static std::string bloco(std::string_view peca) {
        std::string texto(peca);
        while (texto.size() + peca.size() <= MiB) texto += peca;
        return texto;
    }

    // Does `faz` with each block in order.
    template <typename Faz>
    void percorre(Faz faz) const {
        const std::string blocoComum = bloco(comum);
        const std::string blocoPerto = perto.empty() ? blocoComum : bloco(perto);
        for (std::uint64_t feito = 0; feito < minimo;) {
            const bool proximo = std::any_of(lugares.begin(), lugares.end(), [&](std::uint64_t l) {
                return feito + raio > l && feito < l + raio;
            });
            const std::string& b = proximo ? blocoPerto : blocoComum;
            faz(std::string_view(b));
            feito += b.size();
        }
    }
};

// Writes the file `nome` of the folder: `antes`, the long text, `depois`.
void escreveComTextoLongo(const Pasta& pasta, std::string_view nome, std::string_view antes,
                          const TextoLongo& texto, std::string_view depois) {
    std::ofstream arquivo(pasta.caminho() + "/" + std::string(nome), std::ios::binary);
    arquivo << antes;
    texto.percorre([&](std::string_view b) {
        arquivo.write(b.data(), static_cast<std::streamsize>(b.size()));
    });
    arquivo << depois;
    ASSERT_TRUE(arquivo.good());
}

// Whether the file holds exactly `antes`, the long text and `depois`, read a block at a time; the
// first difference otherwise.
std::string confereComTextoLongo(const std::string& caminho, std::string_view antes,
                                 const TextoLongo& texto, std::string_view depois) {
    std::ifstream arquivo(caminho, std::ios::binary);
    std::string lido;
    std::uint64_t onde = 0;
    std::string diferenca;
    const auto compara = [&](std::string_view esperado) {
        if (!diferenca.empty()) return;
        lido.resize(esperado.size());
        arquivo.read(lido.data(), static_cast<std::streamsize>(lido.size()));
        lido.resize(static_cast<std::size_t>(arquivo.gcount()));
        if (lido != esperado) {
            const std::size_t k = static_cast<std::size_t>(
                std::mismatch(lido.begin(), lido.end(), esperado.begin(), esperado.end()).first -
                lido.begin());
            diferenca = "difere no byte " + std::to_string(onde + k) + ": \"" +
                        escapaControles(lido.substr(k, 60)) + "\" em vez de \"" +
                        escapaControles(esperado.substr(k, 60)) + "\"";
        }
        onde += lido.size();
    };
    compara(antes);
    texto.percorre(compara);
    compara(depois);
    if (diferenca.empty() && arquivo.peek() != std::char_traits<char>::eof()) {
        diferenca = "passa do fim esperado, no byte " + std::to_string(onde);
    }
    return diferenca;
}

const std::string cabecalho = "ordem;numero;nome;partido;votos\n";

// Only the system kills a run of gigabytes so: the machine ran short, its memory taken by other
// work after the test found enough free.
const std::string semMemoriaNaMaquina =
    "o sistema matou o programa (SIGKILL): falta memória na máquina para o teste";

// The time and the peak memory of a run, as figures for the test's record: the machine's load
// moves them, so nothing is judged by them.
void informa(const std::string& rodada, double segundos, long picoEmKiB) {
    std::cout << rodada << ": " << segundos << " s, pico de " << picoEmKiB / 1024 << " MiB\n";
    ::testing::Test::RecordProperty(rodada + " (s)", std::to_string(segundos));
    ::testing::Test::RecordProperty(rodada + " (KiB)", std::to_string(picoEmKiB));
}

// Runs the program on the file and gives the run's time beside its outcome.
std::pair<Execucao, double> executaMedindo(const Pasta& pasta, std::string_view nome) {
    const auto inicio = std::chrono::steady_clock::now();
    Execucao execucao = executa(pasta, nome);
    const std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
    return {std::move(execucao), segundos.count()};
}

// How many lines of the text are exactly `linha`.
std::size_t quantasLinhas(std::string_view texto, std::string_view linha) {
    std::size_t n = 0;
    for (std::size_t inicio = 0; inicio < texto.size();) {
        const std::size_t fim = std::min(texto.find('\n', inicio), texto.size());
        if (texto.substr(inicio, fim - inicio) == linha) ++n;
        inicio = fim + 1;
    }
    return n;
}

// A coalition that names one party 100,000 times makes 100,000 parties of that name, and every
// later candidate of the name belongs to all of them: they share one list, so the memory stays
// that of the file's size, and so do the figures that each party shows.
TEST(Tamanhos, PartidosDeUmNomeRepetidoNumaColigacaoCabemEm50MB) {
    std::string coligacao = "X";
    for (int k = 1; k < 100'000; ++k) coligacao += " / X";
    for (const int candidatos : {4'000, 10'000}) {
        std::string conteudo = cabecalho + "*1;1;Ana;A - " + coligacao + ";5\n";
        std::int64_t votos = 0;
        for (int k = 2; k < candidatos + 2; ++k) {
            const std::string n = std::to_string(k);
            conteudo += n + ";" + n + ";Nome " + n + ";X;" + n + "\n";
            votos += k;
        }
        Pasta pasta;
        pasta.poe("cidade.csv", conteudo);
        const auto [execucao, segundos] = executaMedindo(pasta, "cidade.csv");
        informa(std::to_string(conteudo.size() / 1024) + " KiB, " + std::to_string(candidatos) +
                    " candidatos de X",
                segundos, execucao.picoEmKiB);
        ASSERT_EQ(0, execucao.status) << execucao.erro;
        EXPECT_EQ("", execucao.erro);
        // Each party X: every candidate of X, none elected; Ana's party A, outside the coalition
        // it brought, comes after them.
        const std::string figuras = ", " + std::to_string(votos) + " votos, 0 candidato eleito";
        const std::string_view daqui = execucao.saida;
        const std::size_t inicio = daqui.find("dos partidos e número de candidatos eleitos:\n");
        ASSERT_NE(std::string::npos, inicio);
        std::string esperadas;
        for (std::size_t k = 1; k <= 100'000; ++k) {
            esperadas += std::to_string(k) + " - X" + figuras + "\n";
        }
        EXPECT_EQ(esperadas, daqui.substr(daqui.find('\n', inicio) + 1, esperadas.size()));
        EXPECT_EQ(1u, quantasLinhas(execucao.saida, "100001 - A, 5 votos, 1 candidato eleito"));
        EXPECT_EQ(1u, quantasLinhas(execucao.saida, "1 - Coligacao: " + std::string(100'000, 'X') +
                                                        ", " + std::to_string(votos * 100'000) +
                                                        " votos, 0 candidato eleito"));
        if (!comAddressSanitizer) {
            EXPECT_GT(50 * 1024, execucao.picoEmKiB);
        }
    }
}

// A party name that needs normalising, in a coalition of a million members: each member is
// compared with it by the entry of its name, and nothing is normalised again, so the time grows
// with the file. Its figures are the test's record.
TEST(Tamanhos, PartidoANormalizarNumaColigacaoDeUmMilhaoDeMembros) {
    for (const int membros : {500'000, 1'000'000}) {
        std::string decomposto;
        std::string composto;
        for (int k = 0; k < membros / 4; ++k) {
            decomposto += "E\xCC\x81";
            composto += "\xC3\x89";
        }
        std::string conteudo = cabecalho + "*1;1;Ana;" + decomposto + " - ";
        for (int k = 0; k < membros; ++k) conteudo += "B / ";
        conteudo += composto + ";5\n";
        Pasta pasta;
        pasta.poe("cidade.csv", conteudo);
        const auto [execucao, segundos] = executaMedindo(pasta, "cidade.csv");
        informa(std::to_string(conteudo.size() / 1024) + " KiB, " + std::to_string(membros) +
                    " membros",
                segundos, execucao.picoEmKiB);
        ASSERT_EQ(0, execucao.status) << execucao.erro;
        EXPECT_EQ("", execucao.erro);
        // The party is its coalition's last member, written as its own name is.
        std::string nomes;
        for (int k = 0; k < membros; ++k) nomes += "B / ";
        nomes += decomposto;
        EXPECT_EQ(1u, quantasLinhas(execucao.saida,
                                    "1 - Coligacao: " + nomes + ", 5 votos, 1 candidato eleito"));
        EXPECT_EQ(2u, quantasLinhas(execucao.saida,
                                    "1 - Ana (" + decomposto + ", 5 votos) - Coligação " + nomes));
    }
}

// A name and a party field of more than 2 GiB, not in NFC at the places where they are cut for
// ICU, give the report that short ones give, with the long text where the short one stands.
TEST(Tamanhos, NomeECampoDoPartidoDeMaisDe2GiBForaDaFormaCanonica) {
    Pasta pasta;
    const std::string falta = semLugarPara(pasta, 12 * GiB, 6 * GiB);
    if (!falta.empty()) GTEST_SKIP() << falta;
    TextoLongo longo;
    longo.minimo = 2 * GiB + 64 * MiB;
    longo.perto = "e\xCC\x81";  // decomposed, around each GiB, where the pieces end
    longo.lugares = {GiB, 2 * GiB};
    longo.raio = 8 * MiB;

    // The name in the first line, taken as elected by the comparisons, alone in its report.
    const std::string antesDoNome = cabecalho + "1;1;";
    const std::string depoisDoNome = ";ALFA;5\n*2;2;Bia;BETA;9\n";
    // The party a partner in a coalition that only its report names: no candidate is elected.
    const std::string antesDoPartido = cabecalho + "1;1;Ana;ALFA - ";
    const std::string depoisDoPartido = ";5\n";
    const struct {
        std::string_view descricao;
        std::string_view antes;
        std::string_view comum;
        std::string_view depois;
    } casos[] = {
        {"nome", antesDoNome, "José da Conceição ", depoisDoNome},
        {"partido", antesDoPartido, "PARTIDO DA UNIÃO ", depoisDoPartido},
    };
    for (const auto& caso : casos) {
        const std::string marca = "MARCA";
        pasta.poe("curto.csv", std::string(caso.antes) + marca + std::string(caso.depois));
        const Execucao curta = executa(pasta, "curto.csv");
        ASSERT_EQ(0, curta.status) << curta.erro;
        const std::size_t onde = curta.saida.find(marca);
        ASSERT_NE(std::string::npos, onde);
        ASSERT_EQ(std::string::npos, curta.saida.find(marca, onde + 1));

        longo.comum = caso.comum;
        escreveComTextoLongo(pasta, "longo.csv", caso.antes, longo, caso.depois);
        const auto inicio = std::chrono::steady_clock::now();
        Preparo semLer = preparo(Saida::paraArquivo);
        semLer.paraArquivo = pasta.caminho() + "/saida";
        const Execucao longa = executa(pasta, "longo.csv", semLer);
        const std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
        std::filesystem::remove(pasta.caminho() + "/longo.csv");
        informa(std::string(caso.descricao) + " de " + std::to_string(longo.minimo / MiB) + " MiB",
                segundos.count(), longa.picoEmKiB);
        if (longa.sinal == SIGKILL) GTEST_SKIP() << semMemoriaNaMaquina;
        EXPECT_EQ(0, longa.status) << caso.descricao;
        std::string erroEsperado = curta.erro;
        for (std::size_t k; (k = erroEsperado.find("curto.csv")) != std::string::npos;) {
            erroEsperado.replace(k, 9, "longo.csv");
        }
        EXPECT_EQ(erroEsperado, longa.erro) << caso.descricao;
        EXPECT_EQ("", confereComTextoLongo(pasta.caminho() + "/saida", curta.saida.substr(0, onde),
                                           longo, curta.saida.substr(onde + marca.size())))
            << caso.descricao;
        std::filesystem::remove(pasta.caminho() + "/saida");
    }
}

// Lines of gigabytes that the program refuses get the usual message, their text quoted short.
TEST(Tamanhos, LinhasDeGigabytesRecusadasComAMensagemDeSempre) {
    Pasta pasta;
    const std::string falta = semLugarPara(pasta, 8 * GiB, 3 * GiB);
    if (!falta.empty()) GTEST_SKIP() << falta;
    // Hangul syllables decomposed take three times the bytes of the composed ones: the party
    // named by its decomposed spelling and 43 times in its coalition by the composed one would
    // show its decomposed name 43 times, 4128 MiB in all, from a field of 1.44 GiB.
    std::string decomposto;
    std::string composto;
    for (std::uint64_t k = 0; k < 96 * MiB / 9; ++k) {
        decomposto += "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8";  // U+1100 U+1161 U+11A8
        composto += "\xEA\xB0\x81";                            // U+AC01, the same syllable
    }
    const struct {
        std::string_view descricao;
        std::string antes;
        TextoLongo texto;
        std::string depois;
        std::string motivo;
    } casos[] = {
        {"uma linha de 2 GiB com campos de menos", cabecalho + "*1;1;",
         TextoLongo::repetido("José da Conceição ", 2 * GiB + MiB), ";ALFA\n",
         "a linha tem 4 campos, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \"*1;1;José da Conceição José da Conceição…\""},
        {"512 MiB de acentos soltos num nome", cabecalho + "1;1;a",
         TextoLongo::repetido("\xCC\x81", 512 * MiB), ";ALFA;5\n",
         "o nome do candidato tem 512 MiB ou mais seguidos só de acentos soltos ou outros sinais "
         "que se juntam ao caractere anterior, e não pode ser comparado com outros nomes"},
        {"uma coligação que mostraria 4 GiB de nomes", cabecalho + "1;1;Ana;" + decomposto + " - ",
         TextoLongo::repetido(composto + " / ", 42 * (composto.size() + 3)), composto + ";5\n",
         "os nomes dos partidos da coligação, escritos um depois do outro como os relatórios os "
         "mostram, teriam 4 GiB ou mais; encurte os nomes ou a lista de partidos"},
    };
    for (const auto& caso : casos) {
        escreveComTextoLongo(pasta, "cidade.csv", caso.antes, caso.texto, caso.depois);
        const Execucao execucao = executa(pasta, "cidade.csv");
        if (execucao.sinal == SIGKILL) GTEST_SKIP() << semMemoriaNaMaquina;
        EXPECT_EQ(1, execucao.status) << caso.descricao;
        EXPECT_EQ(prompt, execucao.saida) << caso.descricao;
        EXPECT_EQ("apurix: cidade.csv:2: " + caso.motivo + "\n", execucao.erro) << caso.descricao;
    }
}

}  // namespace
}  // namespace apurix
