// Messages go straight to standard error, unbuffered, so they are never lost with the run.
#include "plataforma/Falha.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

TratadorDeParada tratadorDeParada = nullptr;

}  // namespace

TratadorDeParada trataParadasCom(TratadorDeParada tratador) {
    const TratadorDeParada anterior = tratadorDeParada;
    tratadorDeParada = tratador;
    return anterior;
}

void avisa(std::string_view mensagem) {
    std::string linha = "apurix: ";
    linha += mensagem;
    linha += '\n';
    std::fwrite(linha.data(), 1, linha.size(), stderr);
    std::fflush(stderr);
}

void paraComErro(std::string_view mensagem) {
    avisa(mensagem);
    // The report buffer is not flushed: a run that fails writes no report at all.
    std::_Exit(1);
}

void paraPorEntradaInvalida(std::string_view arquivo, std::int64_t linha, std::string_view motivo) {
    if (tratadorDeParada != nullptr) tratadorDeParada(arquivo, linha, motivo);
    std::string mensagem(arquivo);
    mensagem += ':';
    mensagem += decimal(linha);
    mensagem += ": ";
    mensagem += motivo;
    paraComErro(mensagem);
}

void paraPorEstouro(std::string_view oQue) {
    std::string mensagem(oQue);
    mensagem += " sai do intervalo dos inteiros de 64 bits com sinal";
    if (tratadorDeParada != nullptr) tratadorDeParada({}, 0, mensagem);
    paraComErro(mensagem);
}

void falhaInterna(std::string_view operacao, std::string_view motivo) {
    std::string mensagem = "erro interno em ";
    mensagem += operacao;
    mensagem += ": ";
    mensagem += motivo;
    avisa(mensagem);
    std::abort();
}

}  // namespace apurix
