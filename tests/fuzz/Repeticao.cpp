// Replays inputs through the fuzz target without libFuzzer, so that builds whose compiler has
// none replay them too. Each argument is a file, or a folder whose files are all replayed;
// notes (*.md) are not inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> arquivos;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path caminho(argv[i]);
        if (!std::filesystem::is_directory(caminho)) {
            arquivos.push_back(caminho);
            continue;
        }
        for (const std::filesystem::directory_entry& entrada :
             std::filesystem::directory_iterator(caminho)) {
            if (entrada.is_regular_file() && entrada.path().extension() != ".md") {
                arquivos.push_back(entrada.path());
            }
        }
    }
    std::sort(arquivos.begin(), arquivos.end());
    for (const std::filesystem::path& arquivo : arquivos) {
        std::ifstream entrada(arquivo, std::ios::binary);
        if (!entrada) {
            std::fprintf(stderr, "apurix_repeticao: %s: não foi possível abrir\n", arquivo.c_str());
            return 1;
        }
        const std::string conteudo{std::istreambuf_iterator<char>(entrada),
                                   std::istreambuf_iterator<char>()};
        // Named first, so that a failure is seen to belong to its file.
        std::printf("%s\n", arquivo.c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(conteudo.data()),
                               conteudo.size());
    }
    std::printf("%zu entradas repetidas\n", arquivos.size());
    // No input at all means the folders were not where the test looked.
    return arquivos.empty() ? 1 : 0;
}
