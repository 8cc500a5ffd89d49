// The dialogue and the reading: the prompt, the file opened by the name typed, and its blocks of
// lines handed to the load in file order.
#include "loader/Leitura.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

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

// The lists as they stood before a load: a load that stops by an exception (a harness's treatment
// of bad input) takes back what it appended, as its records go with it.
class Desfeita {
  public:
    Desfeita(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
             std::vector<Coligacao*>& listaColigacoes)
        : candidatos(listaCandidatos, listaCandidatos.size()),
          partidos(listaPartidos, listaPartidos.size()),
          coligacoes(listaColigacoes, listaColigacoes.size()) {}
    Desfeita(const Desfeita&) = delete;
    Desfeita& operator=(const Desfeita&) = delete;
    ~Desfeita() {
        if (std::uncaught_exceptions() > excecoes) {
            candidatos.first.resize(candidatos.second);
            partidos.first.resize(partidos.second);
            coligacoes.first.resize(coligacoes.second);
        }
    }

  private:
    template <typename Registro>
    using Tamanho = std::pair<std::vector<Registro*>&, std::size_t>;
    Tamanho<Candidato> candidatos;
    Tamanho<Partido> partidos;
    Tamanho<Coligacao> coligacoes;
    int excecoes = std::uncaught_exceptions();
};

}  // namespace

Leitura::Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    Abertura abertura(console::leResposta(maiorNome, "Insira nome do arquivo e sua extensão: "));
    if (!abertura.aberta()) {
        console::saida().acrescenta("Ooops! Erro na abertura do arquivo!");
        avisa(abertura.getFalha());
        return;
    }
    const std::string& caminho = abertura.getNome();
    nomeDoArquivo = caminho;
    preparaPara(abertura.getTamanho(), registros, listaCandidatos);
    const Desfeita desfeita(listaCandidatos, listaPartidos, listaColigacoes);
    LeitorDeBlocos leitor(abertura.getDescritor().get(), caminho);
    Carga carga(caminho, abertura.regular(), registros, listaCandidatos, listaPartidos,
                listaColigacoes, avisos, &leitor);
    do {
        const std::string_view bloco = leitor.proximo();
        carga.bloco(bloco, leitor.fim());
    } while (!leitor.fim());
}

Leitura::Leitura(std::string_view arquivo, std::string_view conteudo,
                 std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes)
    : nomeDoArquivo(arquivo) {
    preparaPara(conteudo.size(), registros, listaCandidatos);
    const Desfeita desfeita(listaCandidatos, listaPartidos, listaColigacoes);
    // A content held whole is taken as that of a regular file.
    Carga(arquivo, true, registros, listaCandidatos, listaPartidos, listaColigacoes, avisos)
        .bloco(conteudo, true);
}

void Leitura::escreveAvisos() const {
    for (const std::string& aviso : avisos) avisa(aviso);
}

}  // namespace apurix
