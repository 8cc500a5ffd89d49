// Measures apurix on synthetic files of growing size: the time of a whole run and its peak
// memory, next to the size of the file. It reports figures; it passes or fails nothing.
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

// One run of the program with the file name on standard input and the report thrown away.
Rodada executa(const std::filesystem::path& arquivo) {
    const std::filesystem::path entrada = arquivo.string() + ".nome";
    std::ofstream(entrada) << arquivo.string() << '\n';
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t filho = ::fork();
    if (filho == 0) {
        const int in = ::open(entrada.c_str(), O_RDONLY);
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (in < 0 || nulo < 0 || ::dup2(in, 0) < 0 || ::dup2(nulo, 1) < 0) ::_exit(127);
        ::execl(APURIX_PROGRAMA, "apurix", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int estado = 0;
    rusage uso{};
    ::wait4(filho, &estado, 0, &uso);
    const std::chrono::duration<double> tempo = std::chrono::steady_clock::now() - inicio;
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "apurix_bench: apurix falhou em %s\n", arquivo.c_str());
        std::exit(1);
    }
    return {tempo.count(), uso.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
    // Sizes in lines; by default from a city to a whole country.
    std::vector<long long> tamanhos = {10'000, 100'000, 1'000'000};
    if (argc > 1) {
        tamanhos.clear();
        for (int i = 1; i < argc; ++i) tamanhos.push_back(std::atoll(argv[i]));
    }
    constexpr int rodadas = 3;
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("apurix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);

    std::printf("%12s %10s %10s %10s %12s %8s\n", "linhas", "MB", "s (mín)", "s (méd)", "pico MiB",
                "pico/MB");
    for (const long long linhas : tamanhos) {
        const std::filesystem::path arquivo =
            pasta / ("candidatos-" + std::to_string(linhas) + ".csv");
        {
            std::ofstream saida(arquivo, std::ios::binary);
            apurix::bench::geraArquivo(saida, linhas);
        }
        const double megabytes = static_cast<double>(std::filesystem::file_size(arquivo)) / 1e6;
        std::vector<Rodada> medidas;
        for (int i = 0; i < rodadas; ++i) medidas.push_back(executa(arquivo));
        std::sort(medidas.begin(), medidas.end(),
                  [](const Rodada& a, const Rodada& b) { return a.segundos < b.segundos; });
        long pico = 0;
        for (const Rodada& medida : medidas) pico = std::max(pico, medida.memoriaKiB);
        const double picoMiB = static_cast<double>(pico) / 1024.0;
        std::printf("%12lld %10.1f %10.3f %10.3f %12.1f %8.2f\n", linhas, megabytes,
                    medidas.front().segundos, medidas[rodadas / 2].segundos, picoMiB,
                    picoMiB * 1.048576 / megabytes);
        std::filesystem::remove(arquivo);
        std::filesystem::remove(arquivo.string() + ".nome");
    }
    std::filesystem::remove_all(pasta);
    return 0;
}
