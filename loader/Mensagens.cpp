#include "loader/Mensagens.hpp"

#include <cstdint>

#include "plataforma/Falha.hpp"

namespace apurix::mensagens {
namespace {

// The field as the manual page names it.
std::string nomeDoCampo(std::size_t campo) {
    static constexpr const char* nomes[] = {"eleito", "número", "nome", "partido", "votos"};
    return decimal(static_cast<std::int64_t>(campo) + 1) + ".º campo (" + nomes[campo] + ")";
}

// The byte and its column, in characters, which is where an editor shows it.
std::string byteInvalido(std::string_view linha, std::size_t invalido) {
    const std::size_t coluna = contaCodepoints(linha.substr(0, invalido)) + 1;
    std::string texto = "o byte 0x";
    acrescentaHexadecimal(texto, static_cast<unsigned char>(linha[invalido]), 2);
    return texto + " na coluna " + decimal(static_cast<std::int64_t>(coluna)) +
           " não é UTF-8 válido";
}

// A name under /dev/fd or /proc stands for a file open in some process: nothing can be written
// beside it, whatever the file it leads to.
bool semLugarAoLado(std::string_view arquivo) {
    return arquivo.starts_with("/dev/fd/") || arquivo.starts_with("/proc/");
}

// The advice to convert the file from `codificacao`: a command to copy, the input and output
// named so that the shell takes them as they are. A pipe or a device cannot take a file beside
// it, so the output of one goes to the working directory, under the last part of its name. A
// name that the messages show escaped would show a command other than the one that runs, so it
// gets the words alone.
std::string conversao(std::string_view codificacao, std::string_view arquivo, bool regular) {
    if (escapaControles(arquivo) != arquivo) {
        return "converta-o de " + std::string(codificacao) +
               " para UTF-8 com o iconv (o comando não é mostrado porque o nome do arquivo tem "
               "caracteres que não aparecem na tela como são)";
    }
    std::string saida(arquivo);
    if (!regular || semLugarAoLado(arquivo)) {
        const std::size_t barra = saida.rfind('/');
        if (barra != std::string::npos) saida.erase(0, barra + 1);
        if (saida.empty()) saida = "arquivo";
    }
    return "converta-o com: iconv -f " + std::string(codificacao) + " -t UTF-8 " +
           palavraDeShell(arquivo) + " > " + palavraDeShell(saida + ".utf8");
}

// The start of a quoted text: its first 40 characters, never a doubled quote ("") cut in two.
// A line may be gigabytes long, and 40 characters of any real text fit in the first bytes: only
// those go through ICU, less a character that the bound may cut.
std::string_view inicioDaCitacao(std::string_view texto) {
    constexpr std::size_t maximo = 40;
    // The part looked at ends where a character starts: ICU would take a piece of one for
    // another character.
    const std::string_view olhado = inicioEmBytes(texto, 4096);
    std::string_view inicio = inicioEmCaracteres(olhado, maximo);
    for (std::size_t n = maximo;
         n > 0 && inicio.size() == olhado.size() && olhado.size() < texto.size();) {
        inicio = inicioEmCaracteres(olhado, --n);
    }
    std::size_t fim = inicio.size();
    if (fim < texto.size() && texto[fim] == '"') {
        while (fim > 0 && texto[fim - 1] == '"') --fim;
    }
    return texto.substr(0, fim);
}

// A count as Brazilians write it, its digits grouped by threes with ".": 3.201.
std::string agrupado(std::int64_t valor) {
    const std::string digitos = decimal(valor);
    const std::size_t sinal = valor < 0 ? 1 : 0;
    std::string texto = digitos.substr(0, sinal);
    for (std::size_t k = sinal; k < digitos.size(); ++k) {
        if (k > sinal && (digitos.size() - k) % 3 == 0) texto += '.';
        texto += digitos[k];
    }
    return texto;
}

}  // namespace

std::string citacao(std::string_view texto) {
    // The mark of the cut stands inside the quotes, so that a cut after a quote of the text
    // never reads as a doubled one.
    std::string citado = "\"";
    citado += encurtado(texto);
    citado += '"';
    return citado;
}

std::string encurtado(std::string_view texto) {
    const std::string_view inicio = inicioDaCitacao(texto);
    std::string curto;
    escapaControles(inicio, curto);
    if (inicio.size() < texto.size()) curto += "…";
    return curto;
}

std::string palavraDeShell(std::string_view nome) {
    // Inside single quotes only the quote itself means anything: it closes them, is written
    // escaped, and opens them again. A name that starts with "-" would be read as an option.
    std::string palavra = nome.starts_with('-') ? "'./" : "'";
    for (const char c : nome) {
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
           ", mas uma linha de candidato precisa de pelo menos 5, separados por \";\" "
           "(eleito;número;nome;partido;votos): " +
           citacao(linha);
}

std::string aspasSemFim(std::size_t campo, std::string_view desdeOCampo) {
    return "o " + nomeDoCampo(campo) +
           " começa com aspas (\") que não se fecham até o fim da linha: " + citacao(desdeOCampo);
}

std::string aspasSeguidas(std::size_t campo, std::string_view desdeOCampo) {
    return "o " + nomeDoCampo(campo) +
           " está entre aspas (\"), mas depois das aspas que o fecham não vem \";\" nem o fim da "
           "linha (aspas dentro do texto se escrevem dobradas: \"\"): " +
           citacao(desdeOCampo);
}

std::string hifenSemEspacos(std::string_view campoDoPartido) {
    return "o campo do partido tem \"-\", mas não \" - \" (espaço, hífen, espaço), que separa o "
           "partido da coligação: " +
           citacao(campoDoPartido);
}

std::string inteiroInvalido(std::string_view oQue, std::string_view campo, ErroInteiro erro) {
    // A value out of range is said in the words of a sum out of range.
    const std::string problema = erro == ErroInteiro::foraDoIntervalo
                                     ? std::string(foraDoQueSeConta) + ": "
                                     : std::string(" não é um número inteiro: ");
    return std::string(oQue) + problema + citacao(campo);
}

std::string campoLongoDemais(std::string_view oQue) {
    return std::string(oQue) + " tem 4 GiB ou mais";
}

std::string dicaNumeroDeLinhaDoR() {
    return "; o 1.º campo parece ser o número de linha que o R acrescenta (os row.names), e sem "
           "ele a linha seria aceita: salve o arquivo com write.csv2(…, row.names = FALSE), que "
           "não escreve esses números";
}

std::string dicaDeSeparador(char separador) {
    return std::string("; o arquivo parece separado por ") +
           (separador == '\t' ? "tabulações" : "vírgulas") +
           ", e o programa lê campos separados por \";\": abra-o numa planilha e salve-o como "
           "CSV com \";\" como separador de campos";
}

std::string dicaDoisCabecalhos() {
    return "; o arquivo parece ter duas linhas de cabeçalho (nesta, o número e os votos são "
           "títulos, sem algarismos), e só a linha 1 é tomada como cabeçalho: apague uma das duas";
}

std::string trechoSemFronteira(std::string_view oQue) {
    return std::string(oQue) +
           " tem 512 MiB ou mais seguidos só de acentos soltos ou outros sinais que se juntam ao "
           "caractere anterior, e não pode ser comparado com outros nomes";
}

std::string coligacaoLongaDemais() {
    return "os nomes dos partidos da coligação, escritos um depois do outro como os relatórios "
           "os mostram, teriam 4 GiB ou mais; encurte os nomes ou a lista de partidos";
}

std::string naoEUtf8(std::string_view arquivo, bool regular, std::string_view linha,
                     std::size_t invalido) {
    return byteInvalido(linha, invalido) +
           "; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, " +
           conversao("WINDOWS-1252", arquivo, regular);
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
           "programa lê só UTF-8; " +
           conversao("UTF-16", arquivo, regular);
}

std::string utf16SemMarca(std::string_view arquivo, bool regular, bool bigEndian) {
    const std::string codificacao = bigEndian ? "UTF-16BE" : "UTF-16LE";
    return "o arquivo parece estar em " + codificacao +
           " (a primeira linha tem um byte nulo a cada dois bytes), e o programa lê só UTF-8; " +
           conversao(codificacao, arquivo, regular);
}

std::string totalForaDoIntervalo() {
    return "com este candidato, o total de votos nominais" + std::string(foraDoQueSeConta);
}

std::string cabecalhoPareceCandidato() {
    return "aviso: esta linha parece uma linha de candidato, mas foi tomada como o cabeçalho e "
           "não foi contada; se o arquivo não tem cabeçalho, acrescente um antes dela";
}

std::string eleitosForaDoInicio(std::int64_t vagas) {
    const std::string tomados =
        vagas == 1 ? std::string("eleito o primeiro candidato do arquivo (há 1 vaga)")
                   : "eleitos os " + decimal(vagas) + " primeiros candidatos do arquivo (há " +
                         decimal(vagas) + " vagas)";
    return "aviso: este candidato não está marcado como eleito (\"*\"), mas os dois relatórios "
           "que comparam os eleitos com os mais votados o trataram como eleito, porque tomam "
           "como " +
           tomados + "; ponha os eleitos antes dos demais candidatos";
}

std::string pontosNosVotos(std::string_view campo, std::int64_t votos) {
    return "aviso: os pontos do campo de votos não separam milhares, e " + citacao(campo) +
           " foi lido como " + decimal(votos) + (votos == 1 || votos == -1 ? " voto" : " votos") +
           ", pois o programa tira todos os pontos desse campo; escreva os votos como números "
           "inteiros, sem casas decimais, com ou sem pontos entre os milhares (1512 ou 1.512)";
}

std::string nenhumEleito(std::string_view marca) {
    std::string texto =
        "aviso: nenhum candidato está marcado como eleito, e por isso o número de vagas é 0 e os "
        "relatórios não têm eleitos; o primeiro campo desta linha ";
    texto += marca.empty() ? "está vazio" : "é " + citacao(marca);
    // A mark with an asterisk out of place has a warning of its own on this line.
    if (marca.find('*') == std::string_view::npos) {
        texto +=
            ", mas o que marca um eleito é um \"*\" no início desse campo: escreva o primeiro "
            "campo de cada eleito começando por \"*\" (como em \"*1\")";
    }
    return texto;
}

std::string asteriscoQueNaoElege(std::string_view marca) {
    return "aviso: o primeiro campo, " + citacao(marca) +
           ", tem um \"*\", mas um eleito só é marcado por um \"*\" logo no início do campo, "
           "sem espaço antes nem acento sobre ele, e por isso o candidato foi contado como não "
           "eleito; se ele foi eleito, comece o campo pelo \"*\" (como em \"*1\")";
}

std::string tracoQueNaoSepara(std::string_view campoDoPartido, std::string_view traco) {
    return "aviso: o campo do partido " + citacao(campoDoPartido) + " tem o traço \"" +
           std::string(traco) +
           "\", que não é o hífen \"-\", e o programa o leu como parte de um nome; só \" - \" "
           "(espaço, hífen, espaço) separa o partido da coligação, e só \" / \" separa os "
           "partidos da coligação: troque o traço pelo separador certo";
}

std::string barraQueNaoSepara(std::string_view coligacao, std::string_view membro) {
    return "aviso: a coligação " + citacao(coligacao) +
           " tem uma barra que não separa partidos, e " + citacao(membro) +
           " foi lido como o nome de um partido só; os partidos de uma coligação se separam por "
           "\" / \" (espaço, barra, espaço): ponha um espaço de cada lado da barra";
}

std::string partidosParecidos(std::string_view nome, std::string_view anterior,
                              std::int64_t linhaDoAnterior) {
    return "aviso: o partido " + citacao(nome) + " e o partido " + citacao(anterior) +
           " da linha " + decimal(linhaDoAnterior) +
           " diferem só em maiúsculas e minúsculas, espaços ou caracteres invisíveis, e foram "
           "contados como dois partidos, cada um com seus votos; escreva o nome do partido do "
           "mesmo jeito em todas as linhas";
}

std::string emMaisLinhas(std::int64_t mais) {
    return "; isso acontece nesta linha e em mais " + agrupado(mais) +
           (mais == 1 ? " linha" : " linhas");
}

}  // namespace apurix::mensagens
