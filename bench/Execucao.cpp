/*
 * Runs one command to its end, either timed or traced, with a file as its standard input; a
 * program that does not exit with 0 ends the whole benchmark. The timed way takes the wall time
 * around spawn and wait, and the page faults from the kernel's accounting of that child. The
 * traced way stops the child at its system calls and reads its resident sizes from /proc at chosen
 * stops. Those stops slow the child, so no time is taken from a traced run.
 */
#include "bench/Execucao.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace apurix::bench {
namespace {

// The status of a child whose tracing the system refused; 127 is a program that did not start.
constexpr int semRastreio = 126;

// The pointers lead into the strings of `comando`, which must outlive the result unchanged. The
// null at the end is what exec requires.
std::vector<char*> argumentosDe(const Comando& comando) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(comando.programa.c_str()));
    for (const std::string& argumento : comando.argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    return argv;
}

[[noreturn]] void falhou(const Comando& comando, int estado) {
    // Tested first because WEXITSTATUS has a meaning only after a normal exit.
    if (WIFSIGNALED(estado)) {
        std::fprintf(stderr, "apurix_bench: %s morreu pelo sinal %d com %s\n",
                     comando.programa.c_str(), WTERMSIG(estado), comando.entrada.c_str());
    } else {
        std::fprintf(stderr, "apurix_bench: %s falhou (estado %d) com %s\n",
                     comando.programa.c_str(), WEXITSTATUS(estado), comando.entrada.c_str());
    }
    std::exit(1);
}

bool terminouBem(int estado) { return WIFEXITED(estado) && WEXITSTATUS(estado) == 0; }

// The calls after which a process may hold fewer anonymous pages than before: between two of
// them its anonymous size only grows, so reading it before each one and at the exit finds the
// peak. mmap is among them because a fixed mapping may replace pages already there.
bool podeDevolverMemoria(std::uint64_t chamada) {
    switch (chamada) {
        case SYS_munmap:
        case SYS_brk:
        case SYS_madvise:
        case SYS_mremap:
        case SYS_mmap:
            return true;
        default:
            return false;
    }
}

// /proc/PID/status, read again at each look through one open descriptor.
class Situacao {
  public:
    explicit Situacao(pid_t processo)
        : descritor(::open(("/proc/" + std::to_string(processo) + "/status").c_str(),
                           O_RDONLY | O_CLOEXEC)) {}
    ~Situacao() {
        if (descritor >= 0) ::close(descritor);
    }
    // A copy would close the same descriptor twice.
    Situacao(const Situacao&) = delete;
    Situacao& operator=(const Situacao&) = delete;

    // The resident sizes now, in bytes: anonymous and of mapped files; nothing where the file
    // cannot be read.
    std::optional<std::pair<std::int64_t, std::int64_t>> le() {
        // Reading at offset 0 makes the kernel write the text afresh, and one byte is held back
        // for the terminator that strstr needs.
        const ssize_t lidos = descritor < 0 ? -1 : ::pread(descritor, texto, sizeof texto - 1, 0);
        if (lidos <= 0) return std::nullopt;
        texto[lidos] = '\0';
        const std::int64_t anonimo = campoEmBytes("RssAnon:");
        const std::int64_t arquivo = campoEmBytes("RssFile:");
        // One missing field voids the whole reading, so a size is never mistaken for zero.
        if (anonimo < 0 || arquivo < 0) return std::nullopt;
        return std::pair{anonimo, arquivo};
    }

  private:
    std::int64_t campoEmBytes(const char* nome) const {
        const char* campo = std::strstr(texto, nome);
        if (campo == nullptr) return -1;
        // The kernel gives these fields in kB: "RssAnon: 512 kB" becomes 524288. strtoll skips the
        // blanks and stops at the unit.
        return std::strtoll(campo + std::strlen(nome), nullptr, 10) * 1024;
    }

    int descritor;
    char texto[4096] = {};
};

}  // namespace

Tempo cronometra(const Comando& comando) {
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, comando.entrada.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = argumentosDe(comando);

    // The arguments and file actions are ready by now, so the clock covers only the spawn, the run
    // and the reaping.
    const auto inicio = std::chrono::steady_clock::now();
    pid_t filho = 0;
    // posix_spawnp returns the error number itself, which is why strerror below gets `erro` and
    // not errno.
    const int erro =
        ::posix_spawnp(&filho, comando.programa.c_str(), &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) {
        std::fprintf(stderr, "apurix_bench: %s não começou: %s\n", comando.programa.c_str(),
                     std::strerror(erro));
        std::exit(1);
    }
    int estado = 0;
    // wait4 fills this with the usage of the one child reaped, where RUSAGE_CHILDREN would add up
    // all children so far.
    rusage uso{};
    ::wait4(filho, &estado, 0, &uso);
    const std::chrono::duration<double> tempo = std::chrono::steady_clock::now() - inicio;
    if (!terminouBem(estado)) falhou(comando, estado);
    return {tempo.count(), uso.ru_minflt};
}

std::optional<Memoria> mede(const Comando& comando) {
    std::vector<char*> argv = argumentosDe(comando);
    const pid_t filho = ::fork();
    if (filho == 0) {
        const int in = ::open(comando.entrada.c_str(), O_RDONLY);
        const int nulo = ::open("/dev/null", O_WRONLY);
        // _exit skips the flushing of stdio buffers copied from the parent, whose pending output
        // would otherwise appear twice.
        if (in < 0 || nulo < 0 || ::dup2(in, 0) < 0 || ::dup2(nulo, 1) < 0) ::_exit(127);
        ::close(in);
        ::close(nulo);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            std::fprintf(stderr, "apurix_bench: sem a memória: ptrace recusado (%s)\n",
                         std::strerror(errno));
            ::_exit(semRastreio);
        }
        // Stops at the exec, where the tracing begins.
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int estado = 0;
    rusage uso{};
    ::wait4(filho, &estado, 0, &uso);
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == semRastreio) return std::nullopt;
    // A traced exec that succeeds stops the child with SIGTRAP, so anything but a stop means it
    // ended before the program began.
    if (!WIFSTOPPED(estado)) falhou(comando, estado);

    ::ptrace(PTRACE_SETOPTIONS, filho, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    Situacao situacao(filho);
    Memoria memoria{0, 0};
    bool lida = true;
    const auto olha = [&] {
        const auto residente = situacao.le();
        if (!residente) {
            // Never set back to true, because the reading that failed might have been the peak.
            lida = false;
            return;
        }
        memoria.picoAnonimo = std::max(memoria.picoAnonimo, residente->first);
        // Overwritten at each look, so the one made at the exit event is what remains.
        memoria.arquivoAoSair = residente->second;
    };
    // The signal that the next PTRACE_SYSCALL delivers to the child; 0 delivers none.
    int sinal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, filho, nullptr, sinal);
        if (::wait4(filho, &estado, 0, &uso) < 0) {
            std::fprintf(stderr, "apurix_bench: %s se perdeu sob ptrace: %s\n",
                         comando.programa.c_str(), std::strerror(errno));
            std::exit(1);
        }
        if (!WIFSTOPPED(estado)) break;
        sinal = 0;
        // PTRACE_O_TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from
        // a real SIGTRAP: 5 becomes 133.
        if (WSTOPSIG(estado) == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info chamada{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, filho, sizeof chamada, &chamada);
            // A call stops the child on entry and again on return. Only the entry will do, since
            // by the return the pages may be gone.
            if (chamada.op == PTRACE_SYSCALL_INFO_ENTRY && podeDevolverMemoria(chamada.entry.nr))
                olha();
        } else if (estado >> 16 == PTRACE_EVENT_EXIT) {
            // Stopped on its way out, its memory still whole.
            olha();
        } else {
            // A signal for the program itself, handed on.
            sinal = WSTOPSIG(estado);
        }
    }
    if (!terminouBem(estado)) falhou(comando, estado);
    if (!lida) {
        std::fprintf(stderr, "apurix_bench: sem a memória: /proc/%d/status ilegível\n",
                     static_cast<int>(filho));
        return std::nullopt;
    }
    return memoria;
}

}  // namespace apurix::bench
