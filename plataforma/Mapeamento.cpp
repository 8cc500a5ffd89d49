// A file that shrinks while it is mapped faults where its pages were lost: the fault is taken as
// the file changing under the reading, which a refusal reports, and never as a crash.
#include "plataforma/Mapeamento.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace apurix {
namespace {

// The mappings alive, the newest first, and what a fault did before the first of them.
Mapeamento* maisNovo = nullptr;
struct sigaction antesDosMapeamentos {};
// Asked for before a fault, as the handler may make only the calls a signal allows.
std::size_t bytesDaPagina = 0;

// Only calls that a signal's handler may make.
void escreveTudo(std::string_view texto) {
    while (!texto.empty()) {
        const ssize_t escritos = ::write(STDERR_FILENO, texto.data(), texto.size());
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) return;
        texto.remove_prefix(static_cast<std::size_t>(escritos));
    }
}

}  // namespace

void Mapeamento::falta(int sinal, siginfo_t* info, void*) {
    const auto* endereco = static_cast<const char*>(info->si_addr);
    for (const Mapeamento* mapeamento = maisNovo; mapeamento != nullptr;
         mapeamento = mapeamento->anterior) {
        const std::size_t paginas = (mapeamento->tamanho + bytesDaPagina - 1) / bytesDaPagina;
        if (endereco >= mapeamento->inicio &&
            endereco < mapeamento->inicio + paginas * bytesDaPagina) {
            escreveTudo(mapeamento->aoSumir);
            ::_exit(1);
        }
    }
    // Not a page of a mapped file: the signal gets what it got before, which may end the run.
    ::sigaction(SIGBUS, &antesDosMapeamentos, nullptr);
    ::raise(sinal);
}

Mapeamento::Mapeamento(int descritor, std::size_t tamanho, std::string aoSumir)
    : aoSumir(std::move(aoSumir)) {
    if (tamanho == 0) return;
    // Mapped at once, so that the check of the text, which asks for its bytes ahead of it, finds
    // every page already there: the asks at a page not yet mapped were dropped.
    void* lugar = ::mmap(nullptr, tamanho, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descritor, 0);
    if (lugar == MAP_FAILED) return;
    inicio = static_cast<char*>(lugar);
    this->tamanho = tamanho;
    if (maisNovo == nullptr) {
        bytesDaPagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction acao {};
        acao.sa_sigaction = &Mapeamento::falta;
        acao.sa_flags = SA_SIGINFO;
        sigemptyset(&acao.sa_mask);
        ::sigaction(SIGBUS, &acao, &antesDosMapeamentos);
    }
    anterior = maisNovo;
    if (anterior != nullptr) anterior->seguinte = this;
    maisNovo = this;
}

Mapeamento::~Mapeamento() {
    if (inicio == nullptr) return;
    if (seguinte != nullptr) seguinte->anterior = anterior;
    if (anterior != nullptr) anterior->seguinte = seguinte;
    if (maisNovo == this) maisNovo = anterior;
    if (maisNovo == nullptr) ::sigaction(SIGBUS, &antesDosMapeamentos, nullptr);
    ::munmap(inicio, tamanho);
}

}  // namespace apurix
