// The runner of the built program that the tests share: how a run is set up, and what it gave.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apurix {

inline const std::string prompt = "Insira nome do arquivo e sua extensão: \n";

/// The program under test, as the build made it.
extern const char* const programaEmTeste;

/// Standard output, standard error and the exit status of one run of the program.
struct Execucao {
    std::string saida;
    std::string erro;
    int status = -1;     // -1 when a signal ended the run
    int sinal = 0;       // the signal that ended it
    long picoEmKiB = 0;  // the run's peak resident memory
};

/// Where the program's standard input comes from.
enum class Entrada {
    texto,     // `Preparo::texto`, from a file of the runner's
    arquivo,   // the file (or folder) at `Preparo::deArquivo`, opened for reading
    pipe,      // a pipe that the test writes while the program runs, through `EmCurso::entrada`
    terminal,  // a terminal whose other end the test holds while the program runs
    fechada,   // no descriptor 0 at all, as after `apurix <&-`
};

/// What the program's standard output is.
enum class Saida {
    arquivo,        // a file of the runner's, read once the run ends
    paraArquivo,    // the file at `Preparo::paraArquivo`, created or emptied, and left unread
    pipe,           // a pipe read as the program writes, which the test may read first
    pipeCheio,      // the same, full before the run: the program's first write waits for a reader
    semBloqueio,    // a non-blocking pipe of one page, read only once `Preparo::durante` returns
    terminal,       // a raw terminal, so that the bytes written arrive as they are
    pipeSemLeitor,  // a pipe whose reading end is already closed, as after `apurix | head -0`
    fechada,        // no descriptor 1 at all
    // A pipe read as the program writes, of which the first 4 KiB are kept and, when there is
    // more, its length and a digest of the whole: reports of hundreds of megabytes compared from
    // run to run without being kept.
    resumida,
};

/// The test's ends of a run under way, for the tests that take part in it.
struct EmCurso {
    pid_t filho = -1;
    int entrada = -1;  // what the program reads: a pipe to write, or a terminal to type into
    int saida = -1;    // what it writes, when the runner reads it as it comes

    /// Closes the test's end of the program's input pipe: the program meets the end of it.
    void fechaEntrada();
    /// Closes the test's end of the output: the program's next write finds no reader.
    void fechaSaida();
};

/// How a run is set up. Standard error is always a pipe, which no limit on a file's size cuts.
struct Preparo {
    std::string programa = programaEmTeste;
    std::vector<std::string> argumentos;  // after the program's name, which is its file's
    std::string diretorio;                // the working folder; the test's own when empty
    Entrada entrada = Entrada::texto;
    std::string texto;      // for Entrada::texto
    std::string deArquivo;  // for Entrada::arquivo
    Saida saida = Saida::arquivo;
    std::string paraArquivo;  // for Saida::paraArquivo
    // Variables set for the run over the test's own environment, or taken out of it (nothing).
    std::vector<std::pair<std::string, std::optional<std::string>>> ambiente;
    std::optional<rlim_t> enderecos;         // RLIMIT_AS, as `prlimit --as`
    std::optional<rlim_t> tamanhoDeArquivo;  // RLIMIT_FSIZE in bytes, as `ulimit -f`
    // On one processor, so that the run takes the same path wherever the test runs.
    bool umProcessador = false;
    // Called once the program has started, before its outputs are read to their end.
    std::function<void(EmCurso&)> durante;
};

/// Runs the program as `preparo` says and waits for its end. It starts as a shell starts it,
/// with SIGPIPE and SIGXFSZ at their defaults; the limits are set last, so that they are the
/// program's own. An exec that fails ends the run with status 127, a limit refused with 126.
Execucao executa(const Preparo& preparo);

/// The whole content of a file, bytes as they are.
std::string conteudoDe(const std::filesystem::path& caminho);

}  // namespace apurix
