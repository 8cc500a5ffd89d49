// Only a refused line comes here, once in a run, so each hint reads the line again in full.
#include "loader/Dicas.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "loader/LinhaDeCandidato.hpp"
#include "loader/Mensagens.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// No line that a spreadsheet or R writes comes near this, and a longer one would be copied whole
// by each reading again: it gets no hint.
constexpr std::size_t maiorLinha = std::size_t{64} << 10;

// R's write.csv2 starts each row with its name, by default the row's number, quoted or not: the
// line read from its second field on is then a candidate line.
bool comNumeroDeLinhaDoR(std::string_view linha) {
    const bool aspas = linha.starts_with('"');
    const std::size_t inicio = aspas ? 1 : 0;
    std::size_t fim = inicio;
    while (fim < linha.size() && ehAlgarismo(linha[fim])) ++fim;
    if (fim == inicio) return false;
    if (aspas && (fim == linha.size() || linha[fim++] != '"')) return false;
    if (fim == linha.size() || linha[fim] != ';' || fim + 1 == linha.size()) return false;
    LinhaDeCandidato campos;
    std::string motivo;
    return leLinhaDeCandidato(linha.substr(fim + 1), campos, motivo) == ResultadoDaLinha::candidato;
}

// A heading, as a header has where the number and the votes go: a text without digits.
bool titulo(std::string_view campo) {
    return !campo.empty() && std::none_of(campo.begin(), campo.end(), ehAlgarismo);
}

bool deTitulos(std::string_view linha) {
    std::array<std::string_view, 5> texto;
    std::string refeitos;
    return primeirosCampos(linha, ';', texto, refeitos) == texto.size() && titulo(texto[1]) &&
           titulo(texto[4]);
}

}  // namespace

bool temCincoCampos(std::string_view linha, char separador) {
    if (linha.size() > maiorLinha) return false;
    std::array<std::string_view, 5> texto;
    std::string refeitos;
    return primeirosCampos(linha, separador, texto, refeitos) == texto.size();
}

std::string dicaDaRecusa(std::string_view linha, std::int64_t numeroDaLinha,
                         bool cabecalhoDeCincoCampos) {
    if (linha.size() > maiorLinha) return {};
    if (comNumeroDeLinhaDoR(linha)) return mensagens::dicaNumeroDeLinhaDoR();
    // A table pasted from a web page is cut at tabs, and its names may hold commas: tabs first.
    if (!temCincoCampos(linha)) {
        for (const char separador : {'\t', ','}) {
            if (temCincoCampos(linha, separador)) return mensagens::dicaDeSeparador(separador);
        }
    }
    if (numeroDaLinha == 2 && cabecalhoDeCincoCampos && deTitulos(linha)) {
        return mensagens::dicaDoisCabecalhos();
    }
    return {};
}

}  // namespace apurix
