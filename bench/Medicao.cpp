// Measures apurix on the synthetic shapes against `wc -l` and a frozen build of the program, in
// interleaved rounds on one CPU, in batches minutes apart: the median of the per-round ratios
// of each batch, the worst batch apart, the median times, the anonymous peak and the faults.
// It reports; it judges nothing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/Cpu.hpp"
#include "bench/Execucao.hpp"
#include "bench/GeraArquivo.hpp"

namespace apurix::bench {
namespace {

// The defaults hold where the command line is silent. `referencia` has none, and leOpcoes does not
// return without it. An empty `pasta` stands for a temporary folder named after the process.
struct Opcoes {
    std::string programa = APURIX_PROGRAMA;
    std::string referencia;
    int lotes = 3;
    int pausa = 120;  // seconds between two batches
    int rodadas = 0;  // 0: by the shape's size
    int cpu = -1;     // -1: the least busy one
    std::filesystem::path pasta;
    std::vector<Forma> formas;
};

// What one shape gathered over every batch.
struct Resultados {
    Forma forma;
    std::filesystem::path arquivo;
    std::filesystem::path nome;  // the file that holds the name the program is asked for
    // A double, so that dividing a peak by it keeps the fraction.
    double bytes = 0;
    // One entry a round, pooled over the batches, so that each round weighs the same in the final
    // median.
    std::vector<double> tempoPrograma, tempoReferencia;
    std::vector<double> contraWc, contraReferencia;  // one median of per-round ratios a batch
    std::vector<std::int64_t> faltasPrograma, faltasReferencia;
    std::optional<Memoria> memoriaPrograma, memoriaReferencia;  // the highest peak of the batches
};

// Sorts its own copy, so the caller's values stay in the order of the rounds. There must be at
// least one value. For 9, 1, 4, 2 the middle pair is 2 and 4, and the result is 3.
double mediana(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    const std::size_t meio = valores.size() / 2;
    return valores.size() % 2 == 1 ? valores[meio] : (valores[meio - 1] + valores[meio]) / 2;
}

// Converts before taking the median, so the half of an even count survives: 3 and 4 give 3.5.
double mediana(const std::vector<std::int64_t>& valores) {
    return mediana(std::vector<double>(valores.begin(), valores.end()));
}

// Larger shapes take longer to run and get fewer rounds: cidade, with 1,000 candidates, gets 61,
// estado 31 and nacao 21. The counts are odd, so the median of a batch is a ratio that was really
// measured and not the mean of two.
int rodadasPara(const Forma& forma) {
    if (forma.candidatos <= 10'000) return 61;
    if (forma.candidatos <= 100'000) return 31;
    return 21;
}

// Milliseconds with three figures or more.
std::string ms(double segundos) {
    // 0.004567 s prints as 4.57, 0.04567 s as 45.7 and 0.4567 s as 457.
    const double valor = segundos * 1e3;
    char texto[32];
    std::snprintf(texto, sizeof texto, valor < 10 ? "%.2f" : valor < 100 ? "%.1f" : "%.0f", valor);
    return texto;
}

std::string agora() {
    const std::time_t instante = std::time(nullptr);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", std::localtime(&instante));
    return texto;
}

[[noreturn]] void uso() {
    std::fprintf(stderr,
                 "uso: apurix_bench --referencia PROGRAMA [--programa PROGRAMA] [--lotes N] "
                 "[--pausa SEGUNDOS] [--rodadas N] [--cpu N] [--pasta PASTA] "
                 "[cidade|estado|nacao|adversaria|colisoes]...\n");
    // Status 2 marks a wrong command line, apart from the 1 of a measurement that failed.
    std::exit(2);
}

Opcoes leOpcoes(int argc, char** argv) {
    Opcoes opcoes;
    // Accepts a whole decimal number and nothing after it: "12x" leaves `fim` on the x. The empty
    // text needs its own test, since there `fim` already points at the terminator. The upper limit
    // makes the cast to int exact and also refuses the LONG_MAX that strtol gives on overflow.
    const auto inteiro = [](const char* texto, int minimo) {
        char* fim = nullptr;
        const long valor = std::strtol(texto, &fim, 10);
        if (*texto == '\0' || *fim != '\0' || valor < minimo || valor > 1'000'000) uso();
        return static_cast<int>(valor);
    };
    for (int k = 1; k < argc; ++k) {
        const std::string argumento = argv[k];
        // An option that ends the line without its value matches none of the branches below, is no
        // shape either, and so ends in uso().
        const bool comValor = k + 1 < argc;
        if (argumento == "--programa" && comValor) {
            opcoes.programa = argv[++k];
        } else if (argumento == "--referencia" && comValor) {
            opcoes.referencia = argv[++k];
        } else if (argumento == "--lotes" && comValor) {
            opcoes.lotes = inteiro(argv[++k], 1);
        } else if (argumento == "--pausa" && comValor) {
            opcoes.pausa = inteiro(argv[++k], 0);
        } else if (argumento == "--rodadas" && comValor) {
            opcoes.rodadas = inteiro(argv[++k], 1);
        } else if (argumento == "--cpu" && comValor) {
            opcoes.cpu = inteiro(argv[++k], 0);
        } else if (argumento == "--pasta" && comValor) {
            opcoes.pasta = argv[++k];
        } else if (const auto forma = formaChamada(argumento)) {
            // Shapes run in the order given, and one named twice is measured twice.
            opcoes.formas.push_back(*forma);
        } else {
            uso();
        }
    }
    // Checked only after the loop because the options may come in any order.
    if (opcoes.referencia.empty()) uso();
    if (opcoes.formas.empty()) opcoes.formas.assign(std::begin(formas), std::end(formas));
    return opcoes;
}

// The rounds of one shape in one batch. Each round runs `wc -l`, then the program and the
// reference, in turns first, so that neither always runs in the other's wake.
void lote(const Opcoes& opcoes, Resultados& r, bool comMemoria) {
    // wc gets the candidate file itself on standard input, while the two programs get a file whose
    // single line is the path of that file.
    const Comando wc{"wc", {"-l"}, r.arquivo};
    const Comando programa{opcoes.programa, {}, r.nome};
    const Comando referencia{opcoes.referencia, {}, r.nome};
    // One run of each first, which finds the binaries and the file in the page cache.
    cronometra(wc);
    cronometra(programa);
    cronometra(referencia);

    const int rodadas = opcoes.rodadas > 0 ? opcoes.rodadas : rodadasPara(r.forma);
    std::vector<double> contraWc, contraReferencia, referenciaContraWc;
    std::vector<double> tempoWc, tempoPrograma, tempoReferencia;
    for (int k = 0; k < rodadas; ++k) {
        const Tempo tWc = cronometra(wc);
        // Round 0 runs wc, program, reference; round 1 runs wc, reference, program.
        const bool programaPrimeiro = k % 2 == 0;
        const Tempo primeiro = cronometra(programaPrimeiro ? programa : referencia);
        const Tempo segundo = cronometra(programaPrimeiro ? referencia : programa);
        // Undoes the swap, so that everything below is independent of the order in which the two
        // ran.
        const Tempo& tPrograma = programaPrimeiro ? primeiro : segundo;
        const Tempo& tReferencia = programaPrimeiro ? segundo : primeiro;
        // Both sides of a ratio come from the same round, moments apart, so a slowdown that lasts
        // through the round largely cancels: 30 ms against 20 ms gives 1.5, and so does 36 against
        // 24.
        contraWc.push_back(tPrograma.segundos / tWc.segundos);
        contraReferencia.push_back(tPrograma.segundos / tReferencia.segundos);
        referenciaContraWc.push_back(tReferencia.segundos / tWc.segundos);
        tempoWc.push_back(tWc.segundos);
        tempoPrograma.push_back(tPrograma.segundos);
        tempoReferencia.push_back(tReferencia.segundos);
        r.faltasPrograma.push_back(tPrograma.faltasMenores);
        r.faltasReferencia.push_back(tReferencia.faltasMenores);
    }
    // The local vectors hold this batch alone, for the line printed below, while `r` keeps the
    // rounds of all batches for resumo.
    r.tempoPrograma.insert(r.tempoPrograma.end(), tempoPrograma.begin(), tempoPrograma.end());
    r.tempoReferencia.insert(r.tempoReferencia.end(), tempoReferencia.begin(),
                             tempoReferencia.end());
    // A median of ratios, which in general differs from the ratio of the two medians printed
    // beside it.
    r.contraWc.push_back(mediana(contraWc));
    r.contraReferencia.push_back(mediana(contraReferencia));

    if (comMemoria) {
        const auto maior = [](std::optional<Memoria>& guardada,
                              const std::optional<Memoria>& nova) {
            // Replaces the pair as a whole, so the peak and the mapped file size come from the
            // same run. An empty reading leaves the stored one alone.
            if (nova && (!guardada || nova->picoAnonimo > guardada->picoAnonimo)) guardada = nova;
        };
        maior(r.memoriaPrograma, mede(programa));
        maior(r.memoriaReferencia, mede(referencia));
    }

    std::printf("%-11.*s %7d %9s %10s %10s %11.2f %10.2f %12.2f\n",
                static_cast<int>(r.forma.nome.size()), r.forma.nome.data(), rodadas,
                ms(mediana(tempoWc)).c_str(), ms(mediana(tempoPrograma)).c_str(),
                ms(mediana(tempoReferencia)).c_str(), r.contraWc.back(),
                mediana(referenciaContraWc), r.contraReferencia.back());
    // Output to a pipe or a file is held in a buffer, and without this a finished line could stay
    // unseen through the pause between batches.
    std::fflush(stdout);
}

// "a b c", each to two decimals, padded to `largura`.
std::string lista(const std::vector<double>& valores, int largura) {
    std::string texto;
    for (double valor : valores) {
        char numero[32];
        std::snprintf(numero, sizeof numero, "%s%.2f", texto.empty() ? "" : " ", valor);
        texto += numero;
    }
    // Text longer than `largura` stays whole, and the columns after it move to the right. The
    // values 1.05 and 0.98 at width 12 give "1.05 0.98" and three blanks.
    if (static_cast<int>(texto.size()) < largura)
        texto.append(static_cast<std::size_t>(largura) - texto.size(), ' ');
    return texto;
}

void resumo(const Opcoes& opcoes, const std::vector<Resultados>& resultados) {
    // A ratio under 10 takes four characters and a blank, less the blank the first one lacks: 5
    // batches need 24. The floor of 20 is the length of the longer heading, and applies to the 14
    // that 3 batches need.
    const int largura = std::max(20, opcoes.lotes * 5 - 1);
    std::printf(
        "\nMediana das razões de cada rodada, por lote; conta o pior lote. Tempos: a mediana de "
        "todas as rodadas.\n");
    std::printf("%-11s %-*s %6s   %-*s %6s %10s %10s\n", "forma", largura, "apurix/wc -l, lotes",
                "pior", largura, "apurix/refer., lotes", "pior", "apurix ms", "refer. ms");
    // Each shape has one ratio a batch and leOpcoes accepts no fewer than one batch, so
    // max_element has a value to point at. The largest ratio is the worst, since the time of the
    // program is the numerator.
    for (const Resultados& r : resultados) {
        std::printf("%-11.*s %s %6.2f   %s %6.2f %10s %10s\n",
                    static_cast<int>(r.forma.nome.size()), r.forma.nome.data(),
                    lista(r.contraWc, largura).c_str(),
                    *std::max_element(r.contraWc.begin(), r.contraWc.end()),
                    lista(r.contraReferencia, largura).c_str(),
                    *std::max_element(r.contraReferencia.begin(), r.contraReferencia.end()),
                    ms(mediana(r.tempoPrograma)).c_str(), ms(mediana(r.tempoReferencia)).c_str());
    }

    std::printf(
        "\nMemória anônima no pico (sem as páginas de arquivos mapeados), a maior dos lotes, e as "
        "páginas de arquivos residentes na saída; faltas de página menores, a mediana das "
        "rodadas.\n");
    std::printf("%-11s %7s   %10s %9s %9s %8s   %10s %9s %9s %8s\n", "forma", "MB", "apurix MiB",
                "× arquivo", "arq. MiB", "faltas", "refer. MiB", "× arquivo", "arq. MiB", "faltas");
    for (const Resultados& r : resultados) {
        // Without a memory reading the three size columns show dashes, but the faults still
        // appear, for they come from the timed runs. Both formats use the same widths, which keeps
        // the table aligned.
        const auto colunas = [&](const std::optional<Memoria>& m, double faltas) {
            constexpr double mib = 1024.0 * 1024.0;
            char texto[96];
            if (m) {
                const auto pico = static_cast<double>(m->picoAnonimo);
                // Memory is in units of 2^20 bytes, but the file size column is in millions: a
                // peak of 3,145,728 bytes on a file of 1,500,000 prints 3.0 and 2.10.
                std::snprintf(texto, sizeof texto, "%10.1f %9.2f %9.1f %8.0f", pico / mib,
                              pico / r.bytes, static_cast<double>(m->arquivoAoSair) / mib, faltas);
            } else {
                std::snprintf(texto, sizeof texto, "%10s %9s %9s %8.0f", "-", "-", "-", faltas);
            }
            return std::string(texto);
        };
        std::printf("%-11.*s %7.1f   %s   %s\n", static_cast<int>(r.forma.nome.size()),
                    r.forma.nome.data(), r.bytes / 1e6,
                    colunas(r.memoriaPrograma, mediana(r.faltasPrograma)).c_str(),
                    colunas(r.memoriaReferencia, mediana(r.faltasReferencia)).c_str());
    }
}

void pausa(int segundos) {
    // sleep returns the seconds left when a signal cuts it short, and the loop sleeps those too.
    // With 0 the body never runs.
    for (unsigned resta = static_cast<unsigned>(segundos); resta > 0;) resta = ::sleep(resta);
}

int executa(int argc, char** argv) {
    const Opcoes opcoes = leOpcoes(argc, argv);

    const int cpu = prendeNumaCpu(opcoes.cpu);
    if (cpu < 0) {
        std::fprintf(stderr, "apurix_bench: não foi possível prender a medição numa CPU\n");
        return 1;
    }
    // The process id keeps the files of two benchmarks running at once apart.
    const std::filesystem::path pasta = opcoes.pasta.empty()
                                            ? std::filesystem::temp_directory_path() /
                                                  ("apurix-bench-" + std::to_string(::getpid()))
                                            : opcoes.pasta;
    std::filesystem::create_directories(pasta);

    std::vector<Resultados> resultados;
    for (const Forma& forma : opcoes.formas) {
        Resultados r;
        r.forma = forma;
        r.arquivo = pasta / (std::string(forma.nome) + ".csv");
        r.nome = pasta / (std::string(forma.nome) + ".nome");
        {
            // The stream closes at the end of this block, which writes out its buffer. Otherwise
            // file_size below could miss the last bytes.
            std::ofstream saida(r.arquivo, std::ios::binary);
            // With no seed passed, the default applies, and every benchmark measures the same
            // bytes for a shape.
            geraArquivo(saida, forma);
        }
        // string() is needed because a path written straight to a stream comes out in quotes. The
        // temporary stream closes at the end of the statement.
        std::ofstream(r.nome) << r.arquivo.string() << '\n';
        r.bytes = static_cast<double>(std::filesystem::file_size(r.arquivo));
        resultados.push_back(std::move(r));
    }

    std::printf("apurix:     %s\nreferência: %s\nCPU %d; %d lote(s), %d s entre eles\n",
                opcoes.programa.c_str(), opcoes.referencia.c_str(), cpu, opcoes.lotes,
                opcoes.pausa);
    bool comMemoria = true;
    for (int k = 0; k < opcoes.lotes; ++k) {
        // Pauses fall only between batches: 3 batches with 120 s add 240 s in all.
        if (k > 0) pausa(opcoes.pausa);
        std::printf("\nlote %d de %d, %s\n", k + 1, opcoes.lotes, agora().c_str());
        std::printf(
            "forma       rodadas  wc -l ms  apurix ms  refer. ms  apurix/wc  refer./wc  "
            "apurix/refer.\n");
        for (Resultados& r : resultados) {
            lote(opcoes, r, comMemoria);
            // Once a shape is left without a reading for either program, tracing stops for the
            // shapes and batches still to come, so the refusal is not reported again for each of
            // them.
            comMemoria = comMemoria && r.memoriaPrograma && r.memoriaReferencia;
        }
    }
    resumo(opcoes, resultados);

    for (const Resultados& r : resultados) {
        std::filesystem::remove(r.arquivo);
        std::filesystem::remove(r.nome);
    }
    // Only the temporary folder goes as a whole; one named by the user may hold other files and
    // loses just those generated here.
    if (opcoes.pasta.empty()) std::filesystem::remove_all(pasta);
    return 0;
}

}  // namespace
}  // namespace apurix::bench

int main(int argc, char** argv) { return apurix::bench::executa(argc, argv); }
