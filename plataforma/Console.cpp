// Output is queued in memory and written in large blocks; nothing is written on its own at exit,
// so a run that stops with an error never leaves a report half-written.
#include "plataforma/Console.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "plataforma/Falha.hpp"
#include "plataforma/Processadores.hpp"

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

// Queues a text of whole lines.
void escreveTexto(std::string_view texto) {
    acrescenta(texto);
    descarregaSeCheia();
}

// How many threads may make lines, the writing one included: a few at most, since the writing
// soon becomes the slower side.
unsigned fazedoresPossiveis() { return std::min(processadoresDisponiveis(), 4U); }

// The lines of a long list, made block by block by a team and written in order by the thread
// that called: it makes blocks too while the next one to write is not ready. Only a few blocks
// are ahead of the writing at any time, so the memory stays small whatever the list.
class Linhas {
  public:
    Linhas(std::size_t quantas, const std::function<bool(std::size_t, std::string&)>& linha,
           unsigned fazedores)
        : quantas(quantas),
          linha(linha),
          blocos((quantas + porBloco - 1) / porBloco),
          fazedores(fazedores),
          anel(2 * std::size_t{fazedores}) {}

    void escreve() {
        std::vector<std::thread> equipe;
        for (unsigned k = 1; k < fazedores; ++k) equipe.emplace_back([this] { faz(); });
        std::unique_lock<std::mutex> trava(mutex);
        while (escritos < blocos) {
            Bloco& proximo = anel[escritos % anel.size()];
            if (proximo.pronto) {
                trava.unlock();
                escreveTexto(proximo.texto);
                trava.lock();
                proximo.pronto = false;
                ++escritos;
                mudou.notify_all();
            } else if (podeFazer()) {
                fazUm(trava);
            } else {
                mudou.wait(trava);
            }
        }
        trava.unlock();
        for (std::thread& thread : equipe) thread.join();
    }

  private:
    static constexpr std::size_t porBloco = 512;

    struct Bloco {
        std::string texto;
        bool pronto = false;
    };

    bool podeFazer() const { return feitos < blocos && feitos < escritos + anel.size(); }

    void faz() {
        std::unique_lock<std::mutex> trava(mutex);
        for (;;) {
            mudou.wait(trava, [this] { return feitos >= blocos || podeFazer(); });
            if (feitos >= blocos) return;
            fazUm(trava);
        }
    }

    // Makes the next block, with the lock released meanwhile.
    void fazUm(std::unique_lock<std::mutex>& trava) {
        const std::size_t numero = feitos++;
        Bloco& bloco = anel[numero % anel.size()];
        // Made in a text of the thread's own and handed over whole: the blocks' texts lie side
        // by side, and threads writing into them would share their cache lines.
        std::string texto = std::move(bloco.texto);
        trava.unlock();
        texto.clear();
        const std::size_t fim = std::min(quantas, (numero + 1) * porBloco);
        for (std::size_t k = numero * porBloco; k < fim; ++k) {
            const std::size_t antes = texto.size();
            if (linha(k, texto)) {
                texto += '\n';
            } else {
                texto.resize(antes);
            }
        }
        trava.lock();
        bloco.texto = std::move(texto);
        bloco.pronto = true;
        mudou.notify_all();
    }

    const std::size_t quantas;
    const std::function<bool(std::size_t, std::string&)>& linha;
    const std::size_t blocos;
    const unsigned fazedores;
    std::vector<Bloco> anel;
    std::mutex mutex;
    std::condition_variable mudou;
    std::size_t feitos = 0;
    std::size_t escritos = 0;
};

}  // namespace

void escreveLinhas(std::size_t quantas,
                   const std::function<bool(std::size_t, std::string&)>& linha) {
    static const unsigned fazedores = fazedoresPossiveis();
    // A short list costs less than starting threads.
    constexpr std::size_t listaLonga = 4096;
    if (quantas < listaLonga || fazedores == 1) {
        std::string texto;
        for (std::size_t k = 0; k < quantas; ++k) {
            texto.clear();
            if (linha(k, texto)) escreveLinha(texto);
        }
        return;
    }
    Linhas(quantas, linha, fazedores).escreve();
}

void escreveLinha(std::string_view texto) { escreveLinha({texto}); }

void escreveLinha(std::initializer_list<std::string_view> pedacos) {
    for (const std::string_view pedaco : pedacos) acrescenta(pedaco);
    fila() += '\n';
    descarregaSeCheia();
}

void descarrega() {
    std::string& pendente = fila();
    escreveTudo(pendente);
    pendente.clear();
}

}  // namespace apurix::console
