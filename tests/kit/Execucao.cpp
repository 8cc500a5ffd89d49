// The runner of the built program: its descriptors made, the program started, its outputs read.
#include "tests/kit/Execucao.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace apurix {

const char* const programaEmTeste = APURIX_PROGRAMA;

namespace {

void fecha(int& descritor) {
    if (descritor >= 0) ::close(descritor);
    descritor = -1;
}

// A file of the runner's in the tests' temporary folder, holding `conteudo`, at its start; its
// path in `caminho`, to be removed by the caller.
int temporario(std::string_view conteudo, std::string& caminho) {
    caminho = ::testing::TempDir() + "apurix-execucao-XXXXXX";
    const int descritor = ::mkostemp(caminho.data(), O_CLOEXEC);
    EXPECT_LE(0, descritor) << caminho;
    EXPECT_EQ(static_cast<ssize_t>(conteudo.size()),
              ::write(descritor, conteudo.data(), conteudo.size()));
    ::lseek(descritor, 0, SEEK_SET);
    return descritor;
}

// A terminal: the test's end in `nossa`, the program's in `dele`, both closed on exec.
void terminal(int& nossa, int& dele, bool cru) {
    EXPECT_EQ(0, ::openpty(&nossa, &dele, nullptr, nullptr, nullptr));
    if (cru) {
        termios modo{};
        ::tcgetattr(dele, &modo);
        ::cfmakeraw(&modo);
        ::tcsetattr(dele, TCSANOW, &modo);
    }
    ::fcntl(nossa, F_SETFD, FD_CLOEXEC);
    ::fcntl(dele, F_SETFD, FD_CLOEXEC);
}

// Saida::resumida's account of the bytes. The digest takes them a word at a time, those left
// over from one read joined to the next, so that it is the same however the reads fall.
class Resumo {
  public:
    void acrescenta(std::string_view pedaco) {
        if (inicio.size() < guardados) {
            inicio.append(pedaco.substr(0, guardados - inicio.size()));
        }
        tamanho += pedaco.size();
        while (!pedaco.empty()) {
            const std::size_t cabem = std::min(pedaco.size(), sizeof palavra - pendentes);
            std::memcpy(palavra + pendentes, pedaco.data(), cabem);
            pendentes += cabem;
            pedaco.remove_prefix(cabem);
            if (pendentes == sizeof palavra) {
                std::uint64_t inteira;
                std::memcpy(&inteira, palavra, sizeof inteira);
                mistura(inteira);
                pendentes = 0;
            }
        }
    }

    std::string texto() {
        for (std::size_t k = 0; k < pendentes; ++k) mistura(static_cast<unsigned char>(palavra[k]));
        pendentes = 0;
        if (tamanho <= guardados) return inicio;
        return inicio + "\n[" + std::to_string(tamanho) + " bytes, resumo " +
               std::to_string(resumo) + "]";
    }

  private:
    void mistura(std::uint64_t parte) { resumo = (resumo ^ parte) * 1099511628211u; }

    static constexpr std::size_t guardados = 4096;
    std::string inicio;
    std::uint64_t tamanho = 0;
    std::uint64_t resumo = 14695981039346656037u;
    char palavra[8] = {};
    std::size_t pendentes = 0;
};

// Reads the program's standard output (when the runner reads it) and error together until both
// end, so that neither pipe fills while the other is waited on. A terminal whose program ended
// gives EIO, which is its end.
void leAteOFim(int& saida, int& erro, std::string& textoDaSaida, std::string& textoDoErro,
               Resumo* resumo) {
    std::vector<char> pedaco(std::size_t{1} << 20);
    while (saida >= 0 || erro >= 0) {
        pollfd vigiados[2] = {{saida, POLLIN, 0}, {erro, POLLIN, 0}};
        if (::poll(vigiados, 2, -1) < 0) {
            if (errno == EINTR) continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            return;
        }
        for (pollfd& vigiado : vigiados) {
            if (vigiado.fd < 0 || vigiado.revents == 0) continue;
            const ssize_t n = ::read(vigiado.fd, pedaco.data(), pedaco.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            const bool daSaida = vigiado.fd == saida;
            if (n <= 0) {
                fecha(daSaida ? saida : erro);
                continue;
            }
            const std::string_view lido(pedaco.data(), static_cast<std::size_t>(n));
            if (!daSaida) {
                textoDoErro += lido;
            } else if (resumo) {
                resumo->acrescenta(lido);
            } else {
                textoDaSaida += lido;
            }
        }
    }
}

// In the child: to the first processor of those the test may use.
void soNoPrimeiroProcessador() {
    cpu_set_t um;
    CPU_ZERO(&um);
    if (::sched_getaffinity(0, sizeof um, &um) != 0) return;
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &um)) continue;
        CPU_ZERO(&um);
        CPU_SET(cpu, &um);
        ::sched_setaffinity(0, sizeof um, &um);
        return;
    }
}

// In the child, from the fork to the exec: nothing here returns, and nothing allocates once the
// limits are set, which would fail under a small one before the program is even there.
[[noreturn]] void lanca(const Preparo& preparo, char* const* argv, int entrada, int saida,
                        int erro) {
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    if (preparo.umProcessador) soNoPrimeiroProcessador();
    if (!preparo.diretorio.empty() && ::chdir(preparo.diretorio.c_str()) != 0) ::_exit(127);
    if ((entrada >= 0 && ::dup2(entrada, 0) < 0) || (saida >= 0 && ::dup2(saida, 1) < 0) ||
        ::dup2(erro, 2) < 0) {
        ::_exit(127);
    }
    if (entrada < 0) ::close(0);
    if (saida < 0) ::close(1);
    for (const auto& [nome, valor] : preparo.ambiente) {
        if (valor) {
            ::setenv(nome.c_str(), valor->c_str(), 1);
        } else {
            ::unsetenv(nome.c_str());
        }
    }
    if (preparo.tamanhoDeArquivo) {
        const rlimit limite{*preparo.tamanhoDeArquivo, *preparo.tamanhoDeArquivo};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(126);
    }
    if (preparo.enderecos) {
        const rlimit limite{*preparo.enderecos, *preparo.enderecos};
        if (::setrlimit(RLIMIT_AS, &limite) != 0) ::_exit(126);
    }
    ::execv(preparo.programa.c_str(), argv);
    ::_exit(127);
}

}  // namespace

void EmCurso::fechaEntrada() { fecha(entrada); }

void EmCurso::fechaSaida() { fecha(saida); }

Execucao executa(const Preparo& preparo) {
    std::string arquivoDeEntrada;
    std::string arquivoDeSaida;
    int dele[3] = {-1, -1, -1};  // the program's standard input, output and error
    EmCurso emCurso;
    switch (preparo.entrada) {
        case Entrada::texto:
            dele[0] = temporario(preparo.texto, arquivoDeEntrada);
            break;
        case Entrada::arquivo:
            dele[0] = ::open(preparo.deArquivo.c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_LE(0, dele[0]) << preparo.deArquivo;
            break;
        case Entrada::pipe: {
            int pipe[2];
            EXPECT_EQ(0, ::pipe2(pipe, O_CLOEXEC));
            dele[0] = pipe[0];
            emCurso.entrada = pipe[1];
            break;
        }
        case Entrada::terminal:
            terminal(emCurso.entrada, dele[0], false);
            break;
        case Entrada::fechada:
            break;
    }
    std::size_t enchimento = 0;  // what the runner wrote into a full pipe, not the program
    switch (preparo.saida) {
        case Saida::arquivo:
            dele[1] = temporario("", arquivoDeSaida);
            break;
        case Saida::paraArquivo:
            dele[1] =
                ::open(preparo.paraArquivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            EXPECT_LE(0, dele[1]) << preparo.paraArquivo;
            break;
        case Saida::pipe:
        case Saida::pipeCheio:
        case Saida::semBloqueio:
        case Saida::pipeSemLeitor:
        case Saida::resumida: {
            int pipe[2];
            EXPECT_EQ(0, ::pipe2(pipe, O_CLOEXEC));
            emCurso.saida = pipe[0];
            dele[1] = pipe[1];
            if (preparo.saida == Saida::pipeSemLeitor) emCurso.fechaSaida();
            if (preparo.saida == Saida::semBloqueio) {
                ::fcntl(emCurso.saida, F_SETPIPE_SZ, 4096);
                ::fcntl(dele[1], F_SETFL, O_NONBLOCK);
            }
            if (preparo.saida == Saida::pipeCheio) {
                ::fcntl(dele[1], F_SETFL, O_NONBLOCK);
                const std::string pedaco(4096, '.');
                for (ssize_t n; (n = ::write(dele[1], pedaco.data(), pedaco.size())) > 0;) {
                    enchimento += static_cast<std::size_t>(n);
                }
                ::fcntl(dele[1], F_SETFL, 0);
            }
            break;
        }
        case Saida::terminal:
            terminal(emCurso.saida, dele[1], true);
            break;
        case Saida::fechada:
            break;
    }
    int erro[2];
    EXPECT_EQ(0, ::pipe2(erro, O_CLOEXEC));
    dele[2] = erro[1];

    const std::string nome = std::filesystem::path(preparo.programa).filename();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(nome.c_str()));
    for (const std::string& argumento : preparo.argumentos) {
        argv.push_back(const_cast<char*>(argumento.c_str()));
    }
    argv.push_back(nullptr);
    emCurso.filho = ::fork();
    if (emCurso.filho == 0) lanca(preparo, argv.data(), dele[0], dele[1], dele[2]);
    for (int& descritor : dele) fecha(descritor);
    if (preparo.durante) preparo.durante(emCurso);
    // A terminal stays until the program ends, so that what was typed is still there to read.
    if (preparo.entrada == Entrada::pipe) emCurso.fechaEntrada();

    Execucao execucao;
    Resumo resumo;
    leAteOFim(emCurso.saida, erro[0], execucao.saida, execucao.erro,
              preparo.saida == Saida::resumida ? &resumo : nullptr);
    int estado = 0;
    rusage uso{};
    ::wait4(emCurso.filho, &estado, 0, &uso);
    emCurso.fechaEntrada();
    execucao.picoEmKiB = uso.ru_maxrss;
    execucao.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    execucao.sinal = WIFSIGNALED(estado) ? WTERMSIG(estado) : 0;
    if (preparo.saida == Saida::resumida) execucao.saida = resumo.texto();
    if (preparo.saida == Saida::pipeCheio) execucao.saida.erase(0, enchimento);
    if (!arquivoDeSaida.empty()) {
        execucao.saida = conteudoDe(arquivoDeSaida);
        ::unlink(arquivoDeSaida.c_str());
    }
    if (!arquivoDeEntrada.empty()) ::unlink(arquivoDeEntrada.c_str());
    return execucao;
}

std::string conteudoDe(const std::filesystem::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    return conteudo.str();
}

}  // namespace apurix
