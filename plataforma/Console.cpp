// Output is queued in memory and written in large blocks; nothing is written on its own at exit,
// so a run that stops with an error never leaves a report half-written.
#include "plataforma/Console.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "plataforma/Falha.hpp"

namespace apurix::console {
namespace {

constexpr std::size_t tamanhoDoBloco = std::size_t{64} * 1024;

std::string& fila() {
    static std::string pendente;
    return pendente;
}

// A reader that went away (a closed pipe) would otherwise end the run by SIGPIPE, silently and
// with no status of failure; ignored, the write fails with EPIPE and is reported like any other.
void ignoraSinalDePipe() {
    [[maybe_unused]] static const bool ignorado = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

// Writes the whole text to standard output; a failed write stops the run with status 1.
void escreveTudo(std::string_view texto) {
    std::string_view resto = texto;
    if (!resto.empty()) ignoraSinalDePipe();
    while (!resto.empty()) {
        const ssize_t escritos = ::write(STDOUT_FILENO, resto.data(), resto.size());
        if (escritos < 0) {
            if (errno == EINTR) continue;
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

void descarrega() {
    std::string& pendente = fila();
    escreveTudo(pendente);
    pendente.clear();
}

}  // namespace apurix::console
