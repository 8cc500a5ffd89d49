// The program apurix: asks for the candidate file, then writes the seats, the candidate reports,
// the coalition and party summaries and the total of nominal votes.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/Classificacao.hpp"
#include "driver/Comparacao.hpp"
#include "driver/Figuras.hpp"
#include "driver/Relatorios.hpp"
#include "loader/Leitura.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Memoria.hpp"

namespace apurix {
namespace {

std::vector<Candidato*> listaCandidatos;
std::vector<Partido*> listaPartidos;
std::vector<Coligacao*> listaColigacoes;
std::int64_t vagas = 0;
std::int64_t tvotos = 0;
std::optional<Leitura> leiura;
// The number of the next line of the numbered report being written; each report starts it at 1
// and the report lines carry their own number, so it ends each report one past its last line.
std::int64_t i = 0;
ListaClassificada listaCandidatosVotos;
std::span<Candidato* const> subListaCandidatos1;
std::span<Candidato* const> subListaCandidatos2;

// The one line for a run started with arguments, which it reads none of: the name comes at the
// prompt, and the run goes on as without them.
constexpr std::string_view semArgumentos =
    "o programa não usa argumentos; digite o nome do arquivo quando ele for pedido, ou passe-o "
    "pela entrada padrão, como em echo arquivo.csv | apurix";

int executa(bool comArgumentos) {
    if (comArgumentos) avisa(semArgumentos);
    retemMemoriaLiberada();
    leiura.emplace(listaCandidatos, listaPartidos, listaColigacoes);
    // A refused file gets its message alone, before any report and any warning.
    if (const std::optional<Recusa>& recusa = leiura->getRecusa()) paraComErro(recusa->mensagem());
    Contagem contagem = conta(listaCandidatos);
    vagas = contagem.vagas;
    tvotos = contagem.tvotos;
    // Everything the reports show is worked out before the first of them is written: a sum out
    // of range, or memory that runs out, then stops the run before any report line.
    ChavesDosResumos chaves = preparaResumos(listaColigacoes, listaPartidos);
    leiura->escreveAvisos();
    classifica(listaCandidatos, contagem, listaCandidatosVotos);
    const FigurasDasColigacoes figuras =
        ordenaResumos(listaColigacoes, listaPartidos, std::move(chaves));
    const auto primeiros = static_cast<std::size_t>(vagas);
    subListaCandidatos1 = std::span<Candidato* const>(listaCandidatos).first(primeiros);
    subListaCandidatos2 = std::span<Candidato* const>(listaCandidatosVotos).first(primeiros);
    const Comparacao comparacao(subListaCandidatos1, subListaCandidatos2);
    // A file mapped may still change: what the report shows is kept apart from it first.
    if (const std::optional<Recusa> mudou =
            leiura->separaDoArquivo(subListaCandidatos1, subListaCandidatos2)) {
        paraComErro(mudou->mensagem());
    }

    // Every text of the report is worked out by now, or is a record's own: writing it allocates
    // nothing, so that a report whose first byte is out is written whole.
    console::comecaRelatorio();
    Linhas& saida = console::saida();
    relatorioDeVagas(saida, vagas);
    i = relatorioDeEleitos(saida, listaCandidatos, contagem.lugaresDosEleitos);
    i = relatorioDoRanking(saida, listaCandidatosVotos, primeiros);
    relatoriosDeComparacao(saida, comparacao);
    i = resumoDasColigacoes(saida, listaColigacoes, figuras);
    i = resumoDosPartidos(saida, listaPartidos);
    totalDeVotos(saida, tvotos);
    console::descarrega();
    return 0;
}

}  // namespace
}  // namespace apurix

int main(int argc, char**) { return apurix::executa(argc > 1); }
