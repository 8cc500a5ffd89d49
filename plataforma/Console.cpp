// Output is queued in memory and written in blocks; what is still queued when a run stops with
// an error is never written.
#include "plataforma/Console.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix::console {
namespace {

constexpr std::size_t tamanhoDoBloco = std::size_t{64} * 1024;

std::string& fila() {
    static std::string pendente;
    return pendente;
}

// Ignored, the signals of a closed pipe and of a file-size limit become failed writes that the
// run answers itself: SIGXFSZ would kill it with no message, where a full disk gets one.
void ignoraSinaisDeEscrita() {
    [[maybe_unused]] static const bool ignorados =
        std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
}

// The reader went away (`apurix | head`): the run ends as pipeline tools end, by SIGPIPE, with no
// message, and the shell sees status 141, as from any of them.
[[noreturn]] void terminaSemLeitor() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &sinais, nullptr);
    std::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);
}

// Whether standard output is a terminal, where the texts of a file could move the cursor or
// erase lines: there their control characters are shown as escapes instead.
bool escreveEmTerminal() {
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    return terminal;
}

// Writes the whole text to standard output; a failed write stops the run with status 1.
void escreveTudo(std::string_view texto) {
    if (texto.empty()) return;
    ignoraSinaisDeEscrita();
    std::string_view resto = texto;
    static std::string escapado;
    if (escreveEmTerminal()) {
        escapado.clear();
        escapaControles(texto, escapado, FimDeLinha::guarda);
        resto = escapado;
    }
    while (!resto.empty()) {
        const ssize_t escritos = ::write(STDOUT_FILENO, resto.data(), resto.size());
        if (escritos < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) terminaSemLeitor();
            const std::string motivo = std::strerror(errno);
            fila().clear();
            paraComErro("não foi possível escrever na saída padrão: " + motivo);
        }
        resto.remove_prefix(static_cast<std::size_t>(escritos));
    }
}

// Queues a piece of text; a piece larger than a block goes out as it is, not through a copy
// in the queue.
void acrescenta(std::string_view pedaco) {
    if (pedaco.size() >= tamanhoDoBloco) {
        descarrega();
        escreveTudo(pedaco);
    } else {
        fila() += pedaco;
    }
}

// Writes out the queue once it holds a block.
void descarregaSeCheia() {
    if (fila().size() >= tamanhoDoBloco) descarrega();
}

}  // namespace

void escreveLinha(std::string_view texto) {
    acrescenta(texto);
    fila() += '\n';
    descarregaSeCheia();
}

std::string& linhaEmCurso() { return fila(); }

void terminaLinha() {
    fila() += '\n';
    descarregaSeCheia();
}

void descarrega() {
    std::string& pendente = fila();
    escreveTudo(pendente);
    pendente.clear();
}

}  // namespace apurix::console
