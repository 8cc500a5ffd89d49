// Messages go straight to standard error, unbuffered, so they are never lost with the run.
#include "plataforma/Falha.hpp"

#include <sys/uio.h>
#include <unicode/uclean.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

void (*acaoAoParar)() = nullptr;

// Done once, at the first stop: a stop met again inside the action is not done twice.
void antesDeParar() {
    if (void (*const acao)() = std::exchange(acaoAoParar, nullptr)) acao();
}

// Writes the pieces to standard error as one line, in one call when the system takes it whole,
// and without allocating: the message of a run out of memory goes the same way.
void escreveNoErro(std::string_view inicio, std::string_view meio, std::string_view fim) {
    iovec pedacos[] = {{const_cast<char*>(inicio.data()), inicio.size()},
                       {const_cast<char*>(meio.data()), meio.size()},
                       {const_cast<char*>(fim.data()), fim.size()}};
    iovec* resto = pedacos;
    int quantos = 3;
    while (quantos > 0) {
        const ssize_t escritos = ::writev(STDERR_FILENO, resto, quantos);
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos < 0) return;  // nowhere left to say anything
        auto faltam = static_cast<std::size_t>(escritos);
        while (quantos > 0 && faltam >= resto->iov_len) {
            faltam -= resto->iov_len;
            ++resto;
            --quantos;
        }
        if (quantos > 0) {
            resto->iov_base = static_cast<char*>(resto->iov_base) + faltam;
            resto->iov_len -= faltam;
        }
    }
}

// ICU's own allocations: they would otherwise come back as an error code in the middle of the
// Unicode work, where no message can be built any more.
void* alocaParaIcu(const void*, std::size_t bytes) {
    void* bloco = std::malloc(bytes);
    if (bloco == nullptr && bytes > 0) paraPorFaltaDeMemoria();
    return bloco;
}

void* realocaParaIcu(const void*, void* bloco, std::size_t bytes) {
    void* novo = std::realloc(bloco, bytes);
    if (novo == nullptr && bytes > 0) paraPorFaltaDeMemoria();
    return novo;
}

void liberaParaIcu(const void*, void* bloco) { std::free(bloco); }

// Objects are built before main, and some of them allocate (a std::deque does, even empty): the
// stop is in place before the first of them, at the earliest priority a program may use.
struct Instalacao {
    Instalacao() { instalaParadaPorFaltaDeMemoria(); }
};
[[maybe_unused]] __attribute__((init_priority(101))) const Instalacao instalacao;

}  // namespace

std::string_view motivoDaFalha(int erro) {
    switch (erro) {
        case ENOENT:
            return "arquivo não encontrado";
        case EACCES:
            return "sem permissão para ler o arquivo";
        case EISDIR:
            return "é um diretório, não um arquivo";
        case ENOTDIR:
            return "uma parte do caminho não é um diretório";
        case ENAMETOOLONG:
            return "nome longo demais";
        case ELOOP:
            return "links simbólicos demais no caminho";
        case EMFILE:
        case ENFILE:
            return "arquivos abertos demais";
        case EIO:
            return "erro de entrada e saída";
        case ENOSPC:
            return "não há mais espaço no disco";
        case EDQUOT:
            return "a cota de disco do usuário acabou";
        case EFBIG:
            return "o arquivo chegou ao tamanho máximo permitido";
        default:
            return std::strerror(erro);
    }
}

void avisa(std::string_view mensagem) { escreveNoErro("apurix: ", mensagem, "\n"); }

void paraComErro(std::string_view mensagem) {
    antesDeParar();
    avisa(mensagem);
    // The report buffer is not flushed: a run that fails writes no report at all.
    std::_Exit(1);
}

std::string naLinha(std::string_view arquivo, std::int64_t linha, std::string_view texto) {
    std::string mensagem = escapaControles(arquivo);
    mensagem += ':';
    mensagem += decimal(linha);
    mensagem += ": ";
    mensagem += texto;
    return mensagem;
}

std::string foraDoIntervalo(std::string_view oQue) {
    std::string mensagem(oQue);
    mensagem += foraDoQueSeConta;
    return mensagem;
}

void paraPorEstouro(std::string_view oQue) { paraComErro(foraDoIntervalo(oQue)); }

void paraPorFaltaDeMemoria() {
    antesDeParar();
    // What is still queued for standard output stays unwritten.
    escreveNoErro("apurix: memória insuficiente para apurar o arquivo", {}, "\n");
    ::_exit(1);
}

void instalaParadaPorFaltaDeMemoria() {
    // Nothing is kept aside for later: writing the report allocates nothing, so memory that runs
    // out does so before its first byte.
    std::set_new_handler(paraPorFaltaDeMemoria);
    UErrorCode estado = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, alocaParaIcu, realocaParaIcu, liberaParaIcu, &estado);
    if (U_FAILURE(estado)) falhaInterna("instalaParadaPorFaltaDeMemoria", u_errorName(estado));
}

void falhaInterna(std::string_view operacao, std::string_view motivo) {
    std::string mensagem = "erro interno em ";
    mensagem += operacao;
    mensagem += ": ";
    mensagem += motivo;
    antesDeParar();
    avisa(mensagem);
    std::abort();
}

void paraSemLeitor() {
    antesDeParar();
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &sinais, nullptr);
    std::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);
}

void aoParar(void (*acao)()) { acaoAoParar = acao; }

}  // namespace apurix
