// Measures apurix on the synthetic shapes: the median time of a whole run next to the median
// time of `wc -l` on the same file in the same rounds, and the peak memory next to the file's
// size. Ratios keep the figures readable on a busy machine. It reports; it judges nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/GeraArquivo.hpp"

namespace {

struct Rodada {
    double segundos;
    long memoriaKiB;
};

// One run of `programa` with its standard input and output redirected; the output is dropped.
Rodada executa(const char* programa, const char* argumento, const std::filesystem::path& entrada) {
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t filho = ::fork();
    if (filho == 0) {
        const int in = ::open(entrada.c_str(), O_RDONLY);
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (in < 0 || nulo < 0 || ::dup2(in, 0) < 0 || ::dup2(nulo, 1) < 0) ::_exit(127);
        ::execlp(programa, programa, argumento, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int estado = 0;
    rusage uso{};
    ::wait4(filho, &estado, 0, &uso);
    const std::chrono::duration<double> tempo = std::chrono::steady_clock::now() - inicio;
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "apurix_bench: %s falhou com %s\n", programa, entrada.c_str());
        std::exit(1);
    }
    return {tempo.count(), uso.ru_maxrss};
}

double mediana(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

int rodadasPara(std::int64_t candidatos) {
    if (candidatos <= 10'000) return 41;
    if (candidatos <= 200'000) return 15;
    return 9;
}

}  // namespace

int main(int argc, char** argv) {
    // Another build of the program may be measured, to compare two versions on the same files.
    const char* programa = APURIX_PROGRAMA;
    std::vector<apurix::bench::Forma> escolhidas;
    for (int k = 1; k < argc; ++k) {
        const std::string argumento = argv[k];
        if (argumento == "--programa" && k + 1 < argc) {
            programa = argv[++k];
            continue;
        }
        const auto forma = apurix::bench::formaChamada(argumento);
        if (!forma) {
            std::fprintf(stderr,
                         "uso: apurix_bench [--programa CAMINHO] "
                         "[cidade|estado|nacao|adversaria|colisoes]...\n");
            return 2;
        }
        escolhidas.push_back(*forma);
    }
    if (escolhidas.empty())
        escolhidas.assign(std::begin(apurix::bench::formas), std::end(apurix::bench::formas));

    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("apurix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);

    std::printf("%-11s %10s %8s %11s %10s %8s %10s %9s %12s\n", "forma", "candidatos", "MB",
                "apurix ms", "wc -l ms", "× wc", "pico MiB", "× arquivo", "ns/candidato");
    for (const apurix::bench::Forma& forma : escolhidas) {
        const std::filesystem::path arquivo = pasta / (std::string(forma.nome) + ".csv");
        const std::filesystem::path nome = pasta / (std::string(forma.nome) + ".nome");
        {
            std::ofstream saida(arquivo, std::ios::binary);
            apurix::bench::geraArquivo(saida, forma);
        }
        std::ofstream(nome) << arquivo.string() << '\n';
        const auto bytes = static_cast<double>(std::filesystem::file_size(arquivo));

        // One round of each first, so that both find the file in the page cache.
        executa("wc", "-l", arquivo);
        executa(programa, nullptr, nome);
        std::vector<double> apurix;
        std::vector<double> wc;
        long pico = 0;
        for (int k = 0; k < rodadasPara(forma.candidatos); ++k) {
            wc.push_back(executa("wc", "-l", arquivo).segundos);
            const Rodada rodada = executa(programa, nullptr, nome);
            apurix.push_back(rodada.segundos);
            pico = std::max(pico, rodada.memoriaKiB);
        }
        const double tempo = mediana(apurix);
        const double tempoWc = mediana(wc);
        const double picoBytes = static_cast<double>(pico) * 1024.0;
        std::printf("%-11.*s %10lld %8.1f %11.1f %10.1f %8.1f %10.1f %9.2f %12.0f\n",
                    static_cast<int>(forma.nome.size()), forma.nome.data(),
                    static_cast<long long>(forma.candidatos), bytes / 1e6, tempo * 1e3,
                    tempoWc * 1e3, tempo / tempoWc, picoBytes / (1024.0 * 1024.0),
                    picoBytes / bytes, tempo * 1e9 / static_cast<double>(forma.candidatos));
        std::fflush(stdout);
        std::filesystem::remove(arquivo);
        std::filesystem::remove(nome);
    }
    std::filesystem::remove_all(pasta);
    return 0;
}
