// A name pasted from a file manager or typed with "~/" opens the file the user means, but only
// when the name as typed names nothing; the reasons are given in the language of the reports.
#include "loader/Abertura.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "loader/Mensagens.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"
#include "plataforma/Usuario.hpp"

namespace apurix {
namespace {

constexpr std::string_view semNome = "nenhum nome de arquivo foi informado";

std::string_view semBrancos(std::string_view nome) {
    const std::size_t inicio = nome.find_first_not_of(" \t");
    if (inicio == std::string_view::npos) return {};
    return nome.substr(inicio, nome.find_last_not_of(" \t") - inicio + 1);
}

std::string_view semAspas(std::string_view nome) {
    if (nome.size() >= 2 && (nome.front() == '\'' || nome.front() == '"') &&
        nome.back() == nome.front()) {
        return nome.substr(1, nome.size() - 2);
    }
    return nome;
}

// Nothing of that name exists: neither the file nor a directory on its way.
bool naoExiste(int erro) { return erro == ENOENT || erro == ENOTDIR; }

constexpr std::string_view marcaDoUtf8 = "\xEF\xBB\xBF";

// A name that reads like the first line of a candidate file, as `apurix < planilha.csv` gives
// it: fields separated by ";", or the byte-order mark that starts a file saved by a spreadsheet.
bool pareceConteudo(std::string_view nome) {
    return nome.find(';') != std::string_view::npos || nome.starts_with(marcaDoUtf8);
}

// Why the name did not open, after the name. A byte-order mark, which no one sees, is not shown;
// a name that no file can bear and that reads like a file's content says how a name is given.
std::string falhaDoNome(std::string_view nome, int erro) {
    const std::string_view mostrado = nome.starts_with(marcaDoUtf8) ? nome.substr(3) : nome;
    if (pareceConteudo(nome) && (naoExiste(erro) || erro == ENAMETOOLONG)) {
        return mensagens::encurtado(mostrado) + ": " + std::string(motivoDaFalha(erro)) +
               "; isso parece ser o conteúdo de um arquivo, e não o nome dele: informe o nome do "
               "arquivo, como em echo arquivo.csv | apurix";
    }
    return escapaControles(mostrado) + ": " + std::string(motivoDaFalha(erro));
}

// Opens the file of that name, or returns the errno that says why not; a directory is refused.
int abre(const std::string& caminho, Descritor& descritor, std::size_t& tamanho, bool& regular) {
    Descritor aberto(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC));
    if (!aberto.aberto()) return errno;
    struct stat estado {};
    tamanho = 0;
    regular = false;
    if (::fstat(aberto.get(), &estado) == 0) {
        if (S_ISDIR(estado.st_mode)) return EISDIR;
        regular = S_ISREG(estado.st_mode);
        if (regular) tamanho = static_cast<std::size_t>(estado.st_size);
    }
    descritor = std::move(aberto);
    return 0;
}

}  // namespace

std::vector<std::string> nomesPossiveis(std::string_view digitado,
                                        const std::optional<std::string>& casa) {
    std::vector<std::string> nomes;
    const auto acrescenta = [&nomes](std::string nome) {
        if (!nome.empty() && std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) {
            nomes.push_back(std::move(nome));
        }
    };
    const std::string_view aparados[] = {digitado, semBrancos(digitado), semAspas(digitado),
                                         semAspas(semBrancos(digitado))};
    for (const std::string_view nome : aparados) acrescenta(std::string(nome));
    if (casa) {
        for (const std::string_view nome : aparados) {
            if (nome.starts_with("~/")) acrescenta(*casa + std::string(nome.substr(1)));
        }
    }
    return nomes;
}

Abertura::Abertura(const console::Resposta& resposta) {
    using Tipo = console::Resposta::Tipo;
    switch (resposta.tipo) {
        case Tipo::fim:
            falha = semNome;
            return;
        case Tipo::erro:
            falha = "não foi possível ler o nome do arquivo na entrada padrão: " +
                    std::string(motivoDaFalha(resposta.erro));
            return;
        case Tipo::longaDemais:
            falha = "o nome do arquivo tem mais de " + std::to_string(maiorNome) +
                    " bytes, o máximo que um caminho pode ter";
            return;
        case Tipo::linha:
            break;
    }
    const std::string& digitado = resposta.texto;
    if (digitado.empty()) {
        falha = semNome;
        return;
    }
    // The system would cut the name at the byte and open another file.
    if (digitado.find('\0') != std::string::npos) {
        falha = escapaControles(digitado) + ": um nome de arquivo não pode ter byte nulo (\\x00)";
        return;
    }
    const int erroDoDigitado = abre(digitado, descritor, tamanho, ehRegular);
    if (!naoExiste(erroDoDigitado)) {
        nome = digitado;
        if (erroDoDigitado != 0) falha = falhaDoNome(nome, erroDoDigitado);
        return;
    }
    for (const std::string& possivel : nomesPossiveis(digitado, diretorioPessoal())) {
        if (possivel == digitado) continue;
        const int erro = abre(possivel, descritor, tamanho, ehRegular);
        if (naoExiste(erro)) continue;
        nome = possivel;
        if (erro != 0) falha = falhaDoNome(nome, erro);
        return;
    }
    // Blanks alone, when no file bears them, are no name either.
    nome = digitado;
    falha = semBrancos(digitado).empty() ? std::string(semNome) : falhaDoNome(nome, erroDoDigitado);
}

}  // namespace apurix
