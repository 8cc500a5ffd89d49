// Output is queued in a block of fixed size and written when a piece no longer fits and at the
// end; what is still queued when a run stops with an error is never written.
#include "plataforma/Console.hpp"

#include <poll.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>

#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix::console {
namespace {

constexpr std::size_t tamanhoDoBloco = std::size_t{64} * 1024;

// Static, so that no allocation makes it and none can fail to.
char bloco[tamanhoDoBloco];

class Fila final : public Destino {
  public:
    constexpr Fila() { esvazia(); }

    std::string_view pendente() const { return {bloco, static_cast<std::size_t>(cursor - bloco)}; }

    constexpr void esvazia() {
        cursor = bloco;
        fim = bloco + tamanhoDoBloco;
    }

  private:
    void transborda(std::string_view pedaco) override;
};

constinit Fila fila;
constinit Linhas linhas(fila);

bool emRelatorio = false;

// Ignored, the signals of a closed pipe and of a file-size limit become failed writes that the
// run answers itself: SIGXFSZ would kill it with no message, where a full disk gets one.
void ignoraSinaisDeEscrita() {
    [[maybe_unused]] static const bool ignorados =
        std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
}

// A failed write, with the reason after the message. Built on the stack: the report may be
// written in part by then, and memory short.
[[noreturn]] void paraPorFalhaDeEscrita(int erro) {
    constexpr std::string_view inicio = "não foi possível escrever na saída padrão: ";
    const std::string_view motivo = motivoDaFalha(erro);
    char mensagem[256];
    const std::size_t cabe = std::min(motivo.size(), sizeof mensagem - inicio.size());
    std::copy(motivo.begin(), motivo.begin() + static_cast<std::ptrdiff_t>(cabe),
              std::copy(inicio.begin(), inicio.end(), mensagem));
    paraComErro({mensagem, inicio.size() + cabe});
}

// A standard output left non-blocking by whoever opened it takes nothing more until its reader
// catches up: the run waits for that, as it would at a blocking one.
void esperaPoderEscrever() {
    pollfd saida{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&saida, 1, -1) < 0) {
        if (errno != EINTR) paraPorFalhaDeEscrita(errno);
    }
}

// Writes the bytes to standard output as they are.
void escreveBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t escritos = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (escritos >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(escritos));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            esperaPoderEscrever();
        } else if (errno == EPIPE) {
            paraSemLeitor();
        } else if (errno != EINTR) {
            paraPorFalhaDeEscrita(errno);
        }
    }
}

// On a terminal a text is escaped a piece at a time, into room set aside when the terminal is
// first met: no character is shown longer than four times its bytes (a byte as \xNN), so the
// escapes of a piece always fit.
constexpr std::size_t pedacoEscapado = std::size_t{16} * 1024;

std::string& escapados() {
    static std::string espaco;
    return espaco;
}

// Whether standard output is a terminal, where the texts of a file could move the cursor or
// erase lines: there their control characters are shown as escapes instead.
bool escreveEmTerminal() {
    static const bool terminal = [] {
        if (::isatty(STDOUT_FILENO) != 1) return false;
        escapados().reserve(4 * pedacoEscapado);
        return true;
    }();
    return terminal;
}

// Writes the whole text to standard output, escaped on a terminal.
void escreveTudo(std::string_view texto) {
    if (texto.empty()) return;
    ignoraSinaisDeEscrita();
    if (!escreveEmTerminal()) {
        escreveBytes(texto);
        return;
    }
    std::string& escapado = escapados();
    while (!texto.empty()) {
        // A piece ends before a character that it would cut, which the next piece then starts
        // with; the last piece is the rest, whatever its end.
        auto tamanho = static_cast<std::int32_t>(std::min(texto.size(), pedacoEscapado));
        if (texto.size() > pedacoEscapado) {
            U8_TRUNCATE_IF_INCOMPLETE(reinterpret_cast<const std::uint8_t*>(texto.data()), 0,
                                      tamanho);
        }
        escapado.clear();
        escapaControles(texto.substr(0, static_cast<std::size_t>(tamanho)), escapado,
                        FimDeLinha::guarda);
        escreveBytes(escapado);
        texto.remove_prefix(static_cast<std::size_t>(tamanho));
    }
}

void Fila::transborda(std::string_view pedaco) {
    descarrega();
    if (pedaco.size() > tamanhoDoBloco) {
        escreveTudo(pedaco);
    } else {
        cursor = std::copy(pedaco.begin(), pedaco.end(), cursor);
    }
}

}  // namespace

Linhas& saida() { return linhas; }

void descarrega() {
    escreveTudo(fila.pendente());
    fila.esvazia();
}

void comecaRelatorio() { emRelatorio = true; }

bool relatorioComecado() { return emRelatorio; }

}  // namespace apurix::console
