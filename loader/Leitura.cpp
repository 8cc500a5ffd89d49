// The dialogue and the reading: the prompt, the file opened by the name typed, and its blocks of
// lines handed to the load in file order.
#include "loader/Leitura.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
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
    aberto = std::move(abertura.getDescritor());
    le(aberto.get(), abertura.regular(), blocoDeLeitura, Modo::mapeado, listaCandidatos,
       listaPartidos, listaColigacoes);
    // A file read is done with; a file mapped is checked again before the report.
    if (!mapeamento) aberto = Descritor();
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
                 std::vector<Coligacao*>& listaColigacoes, Modo modo)
    : nomeDoArquivo(arquivo) {
    struct stat estado {};
    const bool regular = ::fstat(descritor, &estado) == 0 && S_ISREG(estado.st_mode);
    le(descritor, regular, tamanhoDoBloco, modo, listaCandidatos, listaPartidos, listaColigacoes);
}

void Leitura::le(int descritor, bool regular, std::size_t tamanhoDoBloco, Modo modo,
                 std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    struct stat estado {};
    if (modo == Modo::mapeado && regular && ::fstat(descritor, &estado) == 0) {
        // The line a fault of the mapping writes is the refusal of a file that changed.
        mapeamento.emplace(descritor, static_cast<std::size_t>(estado.st_size),
                           "apurix: " + LeitorDeBlocos::mudanca(nomeDoArquivo).mensagem() + "\n");
        if (!mapeamento->mapeado()) mapeamento.reset();
    }
    if (!mapeamento) {
        LeitorDeBlocos leitor(descritor, nomeDoArquivo, tamanhoDoBloco);
        carrega(leitor, regular, listaCandidatos, listaPartidos, listaColigacoes);
        return;
    }
    registros.usaNoLugar(mapeamento->texto());
    LeitorDeBlocos& leitor =
        doMapeamento.emplace(descritor, nomeDoArquivo, tamanhoDoBloco, mapeamento->texto());
    carrega(leitor, regular, listaCandidatos, listaPartidos, listaColigacoes);
    // Its bytes were read as its lines were, after their blocks were handed out.
    if (!recusa) recusa = leitor.mudou();
}

void Leitura::carrega(LeitorDeBlocos& leitor, bool regular,
                      std::vector<Candidato*>& listaCandidatos,
                      std::vector<Partido*>& listaPartidos,
                      std::vector<Coligacao*>& listaColigacoes) {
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

std::optional<Recusa> Leitura::separaDoArquivo(std::span<Candidato* const> primeiros,
                                               std::span<Candidato* const> maisVotados) {
    if (!mapeamento) return std::nullopt;
    for (const std::span<Candidato* const> grupo : {primeiros, maisVotados}) {
        for (Candidato* candidato : grupo) {
            if (registros.noLugar(candidato->getNome())) candidato->copiaNome(registros);
        }
    }
    // Every byte the run reads from the file was read by now: what the report shows came from
    // the file loaded exactly when it is still that file.
    return doMapeamento->mudou();
}

}  // namespace apurix
