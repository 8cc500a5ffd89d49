#include "loader/Mensagens.hpp"

#include <cstdint>

namespace apurix::mensagens {
namespace {

// Two hexadecimal digits, as a byte is shown in messages.
std::string hexadecimal(unsigned char byte) {
    static constexpr char digitos[] = "0123456789ABCDEF";
    return {digitos[byte >> 4], digitos[byte & 0xf]};
}

// The field as the manual page names it.
std::string nomeDoCampo(std::size_t campo) {
    static constexpr const char* nomes[] = {"eleito", "número", "nome", "partido", "votos"};
    return decimal(static_cast<std::int64_t>(campo) + 1) + ".º campo (" + nomes[campo] + ")";
}

// The byte and its column, in characters, which is where an editor shows it.
std::string byteInvalido(std::string_view linha, std::size_t invalido) {
    const std::size_t coluna = contaCodepoints(linha.substr(0, invalido)) + 1;
    return "o byte 0x" + hexadecimal(static_cast<unsigned char>(linha[invalido])) + " na coluna " +
           decimal(static_cast<std::int64_t>(coluna)) + " não é UTF-8 válido";
}

// The input and output of a conversion. A pipe or a device cannot take a file beside it, so the
// output of one goes to the working directory, under the last part of its name.
std::string conversao(std::string_view arquivo, bool regular) {
    std::string saida(arquivo);
    if (!regular) {
        const std::size_t barra = saida.rfind('/');
        if (barra != std::string::npos) saida.erase(0, barra + 1);
        if (saida.empty()) saida = "arquivo";
    }
    return palavraDeShell(arquivo) + " > " + palavraDeShell(saida + ".utf8");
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

std::string poucosCampos(std::string_view linha, std::size_t campos) {
    return "a linha tem " + decimal(static_cast<std::int64_t>(campos)) +
           (campos == 1 ? " campo" : " campos") +
           ", mas uma linha de candidato tem pelo menos 5 separados por \";\" "
           "(eleito;número;nome;partido;votos): " +
           citacao(linha);
}

std::string aspasSemFim(std::size_t campo, std::string_view desdeOCampo) {
    return "o " + nomeDoCampo(campo) +
           " começa com aspas (\") que não se fecham até o fim da linha: " + citacao(desdeOCampo);
}

std::string aspasSeguidas(std::size_t campo, std::string_view desdeOCampo) {
    return "o " + nomeDoCampo(campo) +
           " está entre aspas (\"), mas as aspas que o fecham não são seguidas de \";\" nem do "
           "fim da linha (aspas dentro do texto se escrevem duas vezes: \"\"): " +
           citacao(desdeOCampo);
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

std::string trechoSemFronteira(std::string_view oQue) {
    return std::string(oQue) +
           " tem 512 MiB ou mais seguidos só de acentos soltos ou outros sinais que se juntam ao "
           "caractere de antes, e não pode ser comparado com outros nomes";
}

std::string coligacaoLongaDemais() {
    return "os nomes dos partidos da coligação, escritos um depois do outro como os relatórios "
           "os mostram, teriam 4 GiB ou mais; encurte os nomes ou a lista de partidos";
}

std::string naoEUtf8(std::string_view arquivo, bool regular, std::string_view linha,
                     std::size_t invalido) {
    return byteInvalido(linha, invalido) +
           "; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, converta-o com: "
           "iconv -f WINDOWS-1252 -t UTF-8 " +
           conversao(arquivo, regular);
}

std::string codificacoesMisturadas(std::string_view linha, std::size_t invalido,
                                   std::int64_t numeroDaLinha) {
    return byteInvalido(linha, invalido) +
           ", mas linhas anteriores têm letras em UTF-8: o arquivo mistura codificações. "
           "Corrija a linha " +
           decimal(numeroDaLinha) +
           " (e as outras que não forem UTF-8) num editor que salve em UTF-8; converter o "
           "arquivo inteiro estragaria as linhas que já estão certas";
}

std::string utf16(std::string_view arquivo, bool regular) {
    return "o arquivo está em UTF-16 (começa com a marca de ordem de bytes do UTF-16), e o "
           "programa lê só UTF-8; converta-o com: iconv -f UTF-16 -t UTF-8 " +
           conversao(arquivo, regular);
}

std::string totalForaDoIntervalo() {
    return "com este candidato, o total de votos nominais sai do intervalo dos inteiros de 64 "
           "bits com sinal";
}

std::string cabecalhoPareceCandidato() {
    return "aviso: esta linha parece uma linha de candidato, mas foi tomada como o cabeçalho e "
           "não foi contada; se o arquivo não tem cabeçalho, acrescente um antes dela";
}

std::string eleitosForaDoInicio(std::int64_t vagas) {
    const std::string tomadas =
        vagas == 1
            ? std::string("a primeira linha de candidato do arquivo como eleita")
            : "as " + decimal(vagas) + " primeiras linhas de candidato do arquivo como eleitas";
    return "aviso: este candidato não está marcado como eleito (\"*\"), mas há " + decimal(vagas) +
           (vagas == 1 ? " vaga" : " vagas") +
           " e os relatórios das duas comparações com os mais votados tomaram " + tomadas +
           "; ponha os eleitos antes dos demais candidatos";
}

}  // namespace apurix::mensagens
