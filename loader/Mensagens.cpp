#include "loader/Mensagens.hpp"

#include <algorithm>
#include <cstdint>

namespace apurix::mensagens {
namespace {

// Two hexadecimal digits, as a byte is shown in messages.
std::string hexadecimal(unsigned char byte) {
    static constexpr char digitos[] = "0123456789ABCDEF";
    return {digitos[byte >> 4], digitos[byte & 0xf]};
}

}  // namespace

std::string citacao(std::string_view texto) {
    constexpr std::size_t maximo = 40;
    const std::string_view inicio = inicioEmCaracteres(texto, maximo);
    std::string citado = "\"";
    escapaControles(inicio, citado);
    citado += inicio.size() < texto.size() ? "\"..." : "\"";
    return citado;
}

std::string palavraDeShell(std::string_view texto) {
    std::string palavra = "'";
    for (char c : texto) {
        if (c == '\'') {
            palavra += "'\\''";
        } else {
            palavra += c;
        }
    }
    palavra += '\'';
    return palavra;
}

std::string poucosCampos(std::string_view linha) {
    const auto campos = static_cast<std::int64_t>(std::count(linha.begin(), linha.end(), ';')) + 1;
    return "a linha tem " + decimal(campos) + (campos == 1 ? " campo" : " campos") +
           ", mas uma linha de candidato tem pelo menos 5 separados por \";\" "
           "(eleito;número;nome;partido;votos): " +
           citacao(linha);
}

std::string hifenSemEspacos(std::string_view campoDoPartido) {
    return "o campo do partido tem \"-\" mas não \" - \" (espaço, hífen, espaço) entre o "
           "partido e a coligação: " +
           citacao(campoDoPartido);
}

std::string inteiroInvalido(std::string_view oQue, std::string_view campo, ErroInteiro erro) {
    const char* const problema = erro == ErroInteiro::foraDoIntervalo
                                     ? " sai do intervalo dos inteiros de 64 bits com sinal: "
                                     : " não é um número inteiro: ";
    return std::string(oQue) + problema + citacao(campo);
}

std::string campoLongoDemais(std::string_view oQue) {
    return std::string(oQue) + " tem 4 GiB ou mais";
}

std::string naoEUtf8(std::string_view arquivo, std::string_view linha, std::size_t invalido) {
    const std::size_t coluna = contaCodepoints(linha.substr(0, invalido)) + 1;
    return "o byte 0x" + hexadecimal(static_cast<unsigned char>(linha[invalido])) + " na coluna " +
           decimal(static_cast<std::int64_t>(coluna)) +
           " não é UTF-8 válido; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, "
           "converta-o com: iconv -f WINDOWS-1252 -t UTF-8 " +
           palavraDeShell(arquivo) + " > " + palavraDeShell(std::string(arquivo) + ".utf8");
}

std::string totalForaDoIntervalo() {
    return "com este candidato, o total de votos nominais sai do intervalo dos inteiros de 64 "
           "bits com sinal";
}

}  // namespace apurix::mensagens
