#include "bench/GeraArquivo.hpp"

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace apurix::bench {
namespace {

constexpr std::array<std::string_view, 20> prenomes = {
    "MARIA",     "JOSÉ",    "ANTÔNIO", "JOÃO",  "FRANCISCO", "ANA",    "LUIZ",
    "PAULO",     "CARLOS",  "MANOEL",  "PEDRO", "FRANCISCA", "MARCOS", "RAIMUNDO",
    "SEBASTIÃO", "ANTÔNIA", "MARCELO", "JORGE", "MÁRCIA",    "GERALDO"};
constexpr std::array<std::string_view, 14> sobrenomes = {
    "DA SILVA", "DOS SANTOS", "DE OLIVEIRA", "DE SOUZA",     "RODRIGUES", "FERREIRA", "ALVES",
    "PEREIRA",  "LIMA",       "GOMES",       "DA CONCEIÇÃO", "RIBEIRO",   "CARVALHO", "ARAÚJO"};

// Every city has the same shape: 180 candidates, 30 parties in 6 coalitions of 5, 12 seats.
constexpr int candidatosPorCidade = 180;
constexpr int coligacoesPorCidade = 6;
constexpr int partidosPorColigacao = 5;
constexpr int vagasPorCidade = 12;

// Votes as official files write them, with "." between groups of three digits.
std::string milhares(std::int64_t votos) {
    const std::string digitos = std::to_string(votos);
    std::string agrupado;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0) agrupado += '.';
        agrupado += digitos[i];
    }
    return agrupado;
}

}  // namespace

void geraArquivo(std::ostream& saida, std::int64_t linhas, std::uint64_t semente) {
    std::mt19937_64 sorteio(semente);
    std::uniform_int_distribution<std::int64_t> votos(0, 200000);
    saida << "ordem;número;nome;partido;votos;% válidos\n";
    std::int64_t escritas = 0;
    for (std::int64_t cidade = 0; escritas < linhas; ++cidade) {
        // Appended, not concatenated: g++ 12 gives a false -Wrestrict on `" " + std::string`.
        std::string sufixo = " ";
        sufixo += std::to_string(cidade);
        for (int j = 0; j < candidatosPorCidade && escritas < linhas; ++j, ++escritas) {
            const int coligacao = j % coligacoesPorCidade;
            const int partido = coligacao * partidosPorColigacao + j % partidosPorColigacao;
            std::string membros;
            for (int k = 0; k < partidosPorColigacao; ++k) {
                if (k > 0) membros += " / ";
                membros += 'P';
                membros += std::to_string(coligacao * partidosPorColigacao + k);
                membros += sufixo;
            }
            if (j < vagasPorCidade) saida << '*';
            saida << j + 1 << ';' << 10000 + j << ';' << prenomes[sorteio() % prenomes.size()]
                  << ' ' << sobrenomes[sorteio() % sobrenomes.size()] << ";P" << partido << sufixo
                  << " - " << membros << ';' << milhares(votos(sorteio)) << ";0,12%\n";
        }
    }
}

}  // namespace apurix::bench
