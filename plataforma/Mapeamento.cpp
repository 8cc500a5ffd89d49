// A file that shrinks while it is mapped faults where its pages were lost: the fault is taken as
// the file changing under the reading, which a refusal reports, and never as a crash.
#include "plataforma/Mapeamento.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "plataforma/Falha.hpp"

namespace apurix {
namespace {

// The mappings alive, the newest first, and what a fault did before the first of them.
Mapeamento* maisNovo = nullptr;
struct sigaction antesDosMapeamentos {};

std::size_t pagina() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// Only calls that a signal's handler may make.
void escreveTudo(std::string_view texto) {
    while (!texto.empty()) {
        const ssize_t escritos = ::write(STDERR_FILENO, texto.data(), texto.size());
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) return;
        texto.remove_prefix(static_cast<std::size_t>(escritos));
    }
}

// Beyond what the mapping can hold, so few that the system's count of mappings never runs out:
// past them the whole file is copied, as a read would have copied it.
constexpr std::size_t maisTrechos = 1024;

}  // namespace

void Mapeamento::falta(int, siginfo_t* info, void*) {
    const auto* endereco = static_cast<const char*>(info->si_addr);
    const std::size_t bytesDaPagina = pagina();
    for (const Mapeamento* mapeamento = maisNovo; mapeamento != nullptr;
         mapeamento = mapeamento->anterior) {
        const std::size_t paginas = (mapeamento->tamanho + bytesDaPagina - 1) / bytesDaPagina;
        if (endereco >= mapeamento->inicio &&
            endereco < mapeamento->inicio + paginas * bytesDaPagina) {
            escreveTudo(mapeamento->aoSumir);
            ::_exit(1);
        }
    }
    // Not a page of a mapped file: the fault is met again, as the system deals with it.
    ::sigaction(SIGBUS, &antesDosMapeamentos, nullptr);
}

Mapeamento::Mapeamento(int descritor, std::size_t tamanho, std::string aoSumir)
    : aoSumir(std::move(aoSumir)) {
    if (tamanho == 0) return;
    void* lugar = ::mmap(nullptr, tamanho, PROT_READ, MAP_PRIVATE, descritor, 0);
    if (lugar == MAP_FAILED) return;
    inicio = static_cast<char*>(lugar);
    this->tamanho = tamanho;
    if (maisNovo == nullptr) {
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

void Mapeamento::marca(std::string_view parte) {
    if (parte.empty() || !contem(parte)) return;
    const std::size_t bytesDaPagina = pagina();
    if (paginas.empty()) paginas.assign((tamanho + bytesDaPagina - 1) / bytesDaPagina, 0);
    const auto desde = static_cast<std::size_t>(parte.data() - inicio);
    const std::size_t ate = desde + parte.size() - 1;
    for (std::size_t k = desde / bytesDaPagina; k <= ate / bytesDaPagina; ++k) {
        if (paginas[k] == 0) paginas[k] = 1;
    }
}

void Mapeamento::fixa() {
    std::size_t trechos = 0;
    for (std::size_t k = 0; k < paginas.size(); ++k) {
        if (paginas[k] == 1 && (k == 0 || paginas[k - 1] != 1)) ++trechos;
    }
    if (trechos > maisTrechos) {
        fixaPaginas(0, paginas.size());
        return;
    }
    for (std::size_t k = 0; k < paginas.size();) {
        if (paginas[k] != 1) {
            ++k;
            continue;
        }
        std::size_t fim = k;
        while (fim < paginas.size() && paginas[fim] == 1) ++fim;
        fixaPaginas(k, fim);
        k = fim;
    }
}

// The pages are copied into fresh memory, which then takes their place in one move: at no
// moment does a view read anything but the file's bytes or their copy.
void Mapeamento::fixaPaginas(std::size_t primeira, std::size_t fim) {
    const std::size_t bytesDaPagina = pagina();
    const std::size_t bytes = (fim - primeira) * bytesDaPagina;
    char* const lugar = inicio + primeira * bytesDaPagina;
    void* copia =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copia == MAP_FAILED) paraPorFaltaDeMemoria();
    std::memcpy(copia, lugar, std::min(bytes, tamanho - primeira * bytesDaPagina));
    ::mprotect(copia, bytes, PROT_READ);
    if (::mremap(copia, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, lugar) == MAP_FAILED) {
        paraPorFaltaDeMemoria();
    }
    std::fill(paginas.begin() + static_cast<std::ptrdiff_t>(primeira),
              paginas.begin() + static_cast<std::ptrdiff_t>(fim), 2);
}

}  // namespace apurix
