// The dialogue and the reading: the prompt, the file opened by the name typed, and its blocks of
// lines handed to the load in file order.
#include "loader/Leitura.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>

#include "loader/Abertura.hpp"
#include "loader/Carga.hpp"
#include "loader/LeitorDeBlocos.hpp"
#include "plataforma/Console.hpp"
#include "plataforma/Entrada.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Memoria.hpp"

namespace apurix {
namespace {

// Room for what a file of that size holds, asked for once so that the lists and blocks seldom
// grow. Only a hint, and a bounded one: a file may claim more than it holds.
void preparaPara(std::size_t tamanho, Arena& registros, std::vector<Candidato*>& listaCandidatos) {
    constexpr std::size_t maiorPrevisao = std::size_t{256} << 20;
    const std::size_t bytes = std::min(tamanho, maiorPrevisao);
    // A national file's line is some 74 bytes, which its candidate and name take about as many.
    registros.preve(bytes);
    reservaComPaginasGrandes(listaCandidatos, listaCandidatos.size() + bytes / 48);
}

// Small enough that a block stays in the processor's cache while its lines are read, large enough
// that reading it costs few calls.
constexpr std::size_t blocoDeLeitura = std::size_t{256} << 10;

}  // namespace

Leitura::Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    Abertura abertura(console::leResposta(maiorNome, "Insira nome do arquivo e sua extensão: "));
    if (!abertura.aberta()) {
        console::saida().acrescenta("Ooops! Erro na abertura do arquivo!");
        avisa(abertura.getFalha());
        return;
    }
    nomeDoArquivo = abertura.getNome();
    preparaPara(abertura.getTamanho(), registros, listaCandidatos);
    le(abertura.getDescritor().get(), abertura.regular(), blocoDeLeitura, listaCandidatos,
       listaPartidos, listaColigacoes);
}

Leitura::Leitura(std::string_view arquivo, std::string_view conteudo,
                 std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes)
    : nomeDoArquivo(arquivo) {
    preparaPara(conteudo.size(), registros, listaCandidatos);
    // A content held whole is taken as that of a regular file.
    recusa = Carga(nomeDoArquivo, true, registros, listaCandidatos, listaPartidos, listaColigacoes,
                   avisos)
                 .bloco(conteudo, true);
}

Leitura::Leitura(std::string_view arquivo, int descritor, std::size_t tamanhoDoBloco,
                 std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes)
    : nomeDoArquivo(arquivo) {
    struct stat estado {};
    const bool regular = ::fstat(descritor, &estado) == 0 && S_ISREG(estado.st_mode);
    le(descritor, regular, tamanhoDoBloco, listaCandidatos, listaPartidos, listaColigacoes);
}

void Leitura::le(int descritor, bool regular, std::size_t tamanhoDoBloco,
                 std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    LeitorDeBlocos leitor(descritor, nomeDoArquivo, tamanhoDoBloco);
    Carga carga(nomeDoArquivo, regular, registros, listaCandidatos, listaPartidos, listaColigacoes,
                avisos, &leitor);
    do {
        const std::optional<std::string_view> bloco = leitor.proximo();
        if (!bloco) {
            recusa = leitor.getFalha();
            return;
        }
        recusa = carga.bloco(*bloco, leitor.fim());
    } while (!recusa && !leitor.fim());
}

void Leitura::escreveAvisos() const {
    for (const std::string& aviso : avisos) avisa(aviso);
}

}  // namespace apurix
