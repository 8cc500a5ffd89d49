// What the tests that run the built program share: the prompt it writes first, the outcome of a
// run, and files read whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace apurix {

inline const std::string prompt = "Insira nome do arquivo e sua extensão: \n";

/// Standard output, standard error and the exit status of one run of the program.
struct Execucao {
    std::string saida;
    std::string erro;
    int status = -1;     // -1 when a signal ended the run
    int sinal = 0;       // the signal that ended it
    long picoEmKiB = 0;  // the run's peak resident memory, where the runner measures it
};

/// The whole content of a file, bytes as they are.
inline std::string conteudoDe(const std::filesystem::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    return conteudo.str();
}

}  // namespace apurix
