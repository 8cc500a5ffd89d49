// The ways the program stops: a refused file or an impossible figure end the run with status 1,
// programming errors abort it. Each writes one message on standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace apurix {

/// Writes "apurix: " and the message on standard error; the run goes on.
void avisa(std::string_view mensagem);

/// Writes "apurix: " and the message on standard error and ends the run with status 1.
[[noreturn]] void paraComErro(std::string_view mensagem);

/// Why a call of the system failed, as its errno says: in Portuguese for the common failures, in
/// the system's words for the rest. Allocates nothing, so a failed write can say it too.
std::string_view motivoDaFalha(int erro);

/// "ARQUIVO:LINHA: texto", the form of every message about a line of a file, the name escaped
/// (escapaControles) as every name in a message is.
std::string naLinha(std::string_view arquivo, std::int64_t linha, std::string_view texto);

/// What a sum out of the signed 64-bit range is said to do, in words a reader of the reports
/// follows, after the name of the sum.
inline constexpr std::string_view foraDoQueSeConta =
    " ultrapassa o que o programa consegue contar (cerca de nove quintilhões, positivos ou "
    "negativos)";

/// The sum that `oQue` names said to leave the range: `oQue` and foraDoQueSeConta.
std::string foraDoIntervalo(std::string_view oQue);

/// A sum that leaves the signed 64-bit range where no load has refused it; `oQue` names what was
/// being summed: "apurix: " and foraDoIntervalo(oQue), status 1.
[[noreturn]] void paraPorEstouro(std::string_view oQue);

/// Running out of memory, wherever it happens: "apurix: memória insuficiente…" on standard
/// error and status 1. Allocates nothing, so it may be called from where an allocation failed.
[[noreturn]] void paraPorFaltaDeMemoria();

/// Makes every allocation that fails, by `new` or inside ICU, stop the run by
/// paraPorFaltaDeMemoria. Done once before main, ahead of every object built before it.
void instalaParadaPorFaltaDeMemoria();

/// A programming error: an operation called without what it requires. Kept in release builds.
[[noreturn]] void falhaInterna(std::string_view operacao, std::string_view motivo);

/// The reader of standard output went away (`apurix | head`): the run ends as pipeline tools
/// end, by SIGPIPE, with no message.
[[noreturn]] void paraSemLeitor();

/// Sets what every stop of the run does first, whichever way it ends it; null, nothing. It must
/// allocate nothing. The line editor puts the terminal back there while it holds it.
void aoParar(void (*acao)());

/// a + b, or a stop naming `descreve()` when the sum leaves the signed 64-bit range.
template <typename Descreve>
std::int64_t somaVerificada(std::int64_t a, std::int64_t b, Descreve&& descreve) {
    std::int64_t soma;
    if (__builtin_add_overflow(a, b, &soma)) paraPorEstouro(descreve());
    return soma;
}

}  // namespace apurix
