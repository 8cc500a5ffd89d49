// Every line after the header is a candidate line: its fields become a Candidato, and its party
// field finds the candidate's party by name, or creates the party with its coalition.
#include "loader/Leitura.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>

#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// Records and the file's text live for the whole run, as the reports need them to the end; the
// names of the records view that text.
struct Acervo {
    std::deque<std::string> textos;
    std::deque<Candidato> candidatos;
    std::deque<Partido> partidos;
    std::deque<Coligacao> coligacoes;
};

Acervo& acervo() {
    static Acervo daExecucao;
    return daExecucao;
}

// Two hexadecimal digits, as a byte is shown in messages.
std::string hexadecimal(unsigned char byte) {
    static constexpr char digitos[] = "0123456789ABCDEF";
    return {digitos[byte >> 4], digitos[byte & 0xf]};
}

// Quoted text in a message: shortened, and with control characters shown so they cannot
// disturb the terminal.
std::string citacao(std::string_view texto) {
    constexpr std::size_t maximo = 40;
    const std::string_view inicio = inicioEmCaracteres(texto, maximo);
    std::string citado = "\"";
    for (char c : inicio) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            citado += "\\r";
        } else if (byte == '\t') {
            citado += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            citado += "\\x" + hexadecimal(byte);
        } else {
            citado += c;
        }
    }
    citado += inicio.size() < texto.size() ? "\"..." : "\"";
    return citado;
}

// A shell word that stands for the text itself, for commands suggested in messages.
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

struct Campos {
    bool eleito;
    std::int64_t numero;
    std::string_view nome;
    std::string_view partido;
    std::int64_t votos;
};

class Carga {
  public:
    Carga(std::string_view arquivo, std::vector<Candidato*>& listaCandidatos,
          std::vector<Partido*>& listaPartidos, std::vector<Coligacao*>& listaColigacoes)
        : arquivo(arquivo),
          listaCandidatos(listaCandidatos),
          listaPartidos(listaPartidos),
          listaColigacoes(listaColigacoes) {
        // Parties that the lists already hold are found by name like the new ones.
        for (Partido* partido : listaPartidos) indexa(*partido);
    }

    void carrega(std::string_view texto) {
        verificaUtf8(texto);
        std::int64_t numeroDaLinha = 1;
        std::size_t inicio = 0;
        for (;;) {
            const std::size_t fim = texto.find('\n', inicio);
            std::string_view linha = texto.substr(inicio, fim - inicio);
            if (fim != std::string_view::npos && !linha.empty() && linha.back() == '\r') {
                linha.remove_suffix(1);
            }
            // The header is never read, and empty lines carry nothing.
            if (numeroDaLinha > 1 && !linha.empty()) carregaLinha(numeroDaLinha, linha);
            if (fim == std::string_view::npos) break;
            inicio = fim + 1;
            ++numeroDaLinha;
        }
    }

  private:
    [[noreturn]] void recusa(std::int64_t linha, std::string_view motivo) const {
        paraPorEntradaInvalida(arquivo, linha, motivo);
    }

    void verificaUtf8(std::string_view texto) const {
        const std::optional<std::size_t> invalido = primeiroByteInvalido(texto);
        if (!invalido) return;
        const std::string_view antes = texto.substr(0, *invalido);
        const auto linha = static_cast<std::int64_t>(std::count(antes.begin(), antes.end(), '\n'));
        const std::size_t inicioDaLinha = antes.rfind('\n') + 1;  // npos + 1 is 0
        const std::size_t coluna = contaCodepoints(antes.substr(inicioDaLinha)) + 1;
        std::string motivo =
            "o byte 0x" + hexadecimal(static_cast<unsigned char>(texto[*invalido]));
        motivo += " na coluna " + decimal(static_cast<std::int64_t>(coluna)) +
                  " não é UTF-8 válido; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, "
                  "converta-o com: iconv -f WINDOWS-1252 -t UTF-8 " +
                  palavraDeShell(arquivo) + " > " + palavraDeShell(std::string(arquivo) + ".utf8");
        recusa(linha + 1, motivo);
    }

    std::int64_t inteiro(std::int64_t linha, std::string_view campo, std::string_view lido,
                         std::string_view oQue) const {
        const InteiroLido resultado = leInteiro(lido);
        switch (resultado.erro) {
            case ErroInteiro::nenhum:
                return resultado.valor;
            case ErroInteiro::naoDecimal:
                recusa(linha, std::string(oQue) + " não é um número inteiro: " + citacao(campo));
            case ErroInteiro::foraDoIntervalo:
                break;
        }
        recusa(linha, std::string(oQue) +
                          " sai do intervalo dos inteiros de 64 bits com sinal: " + citacao(campo));
    }

    Campos leCampos(std::int64_t linha, std::string_view texto) {
        corta(texto, ";", campos);
        if (campos.size() < 5) {
            recusa(linha, "a linha tem " + decimal(static_cast<std::int64_t>(campos.size())) +
                              (campos.size() == 1 ? " campo" : " campos") +
                              ", mas uma linha de candidato tem pelo menos 5 separados por \";\" "
                              "(eleito;número;nome;partido;votos): " +
                              citacao(texto));
        }
        const std::string_view partido = campos[3];
        if (partido.find('-') != std::string_view::npos &&
            partido.find(" - ") == std::string_view::npos) {
            recusa(linha,
                   "o campo do partido tem \"-\" mas não \" - \" (espaço, hífen, espaço) entre o "
                   "partido e a coligação: " +
                       citacao(partido));
        }
        return {
            comecaComAsterisco(campos[0]),
            inteiro(linha, campos[1], campos[1], "o número do candidato"),
            campos[2],
            partido,
            inteiro(linha, campos[4], removeTodos(campos[4], "."), "o campo de votos"),
        };
    }

    void carregaLinha(std::int64_t linha, std::string_view texto) {
        const Campos campos = leCampos(linha, texto);
        Candidato& candidato = acervo().candidatos.emplace_back(campos.eleito, campos.numero,
                                                                campos.nome, campos.votos);
        listaCandidatos.push_back(&candidato);
        ligaAoPartido(candidato, campos.partido);
    }

    void ligaAoPartido(Candidato& candidato, std::string_view campo) {
        std::string_view nomeDoPartido = campo;
        std::optional<std::string_view> textoDaColigacao;
        if (campo.find('-') != std::string_view::npos) {
            corta(campo, " - ", pedacos);
            nomeDoPartido = pedacos[0];
            textoDaColigacao = pedacos[1];
        }

        // Every party of that name takes the candidate; the candidate keeps the last one.
        const std::vector<Partido*>& conhecidos = partidosChamados(nomeDoPartido);
        if (!conhecidos.empty()) {
            for (Partido* partido : conhecidos) {
                partido->setCandidato(candidato);
                candidato.setPartido(*partido);
            }
            return;
        }

        Partido& partido = novoPartido(nomeDoPartido);
        Coligacao& coligacao = acervo().coligacoes.emplace_back();
        if (!textoDaColigacao) {
            coligacao.setPartido(partido);
            partido.setCandidato(candidato);
            partido.setColigacao(coligacao);
            candidato.setPartido(partido);
            listaPartidos.push_back(&partido);
            listaColigacoes.push_back(&coligacao);
            return;
        }

        partido.setCandidato(candidato);
        candidato.setPartido(partido);
        listaPartidos.push_back(&partido);
        corta(*textoDaColigacao, " / ", pedacos);
        for (std::string_view membro : pedacos) {
            if (equivalentes(membro, nomeDoPartido)) {
                coligacao.setPartido(partido);
            } else {
                // A partner is always a new party, even when one of that name exists.
                Partido& parceiro = novoPartido(membro);
                listaPartidos.push_back(&parceiro);
                coligacao.setPartido(parceiro);
                parceiro.setColigacao(coligacao);
            }
        }
        partido.setColigacao(coligacao);
        listaColigacoes.push_back(&coligacao);
    }

    Partido& novoPartido(std::string_view nome) {
        Partido& partido = acervo().partidos.emplace_back(nome);
        indexa(partido);
        return partido;
    }

    // Parties are indexed as they are appended to listaPartidos, so each entry keeps its order.
    void indexa(Partido& partido) { partidosChamados(partido.getNome()).push_back(&partido); }

    std::vector<Partido*>& partidosChamados(std::string_view nome) {
        auto [grafia, nova] = porGrafia.try_emplace(nome, nullptr);
        if (nova) grafia->second = &porNome[formaCanonica(nome)];
        return *grafia->second;
    }

    std::string_view arquivo;
    std::vector<Candidato*>& listaCandidatos;
    std::vector<Partido*>& listaPartidos;
    std::vector<Coligacao*>& listaColigacoes;
    // Parties by the canonical form of their names.
    std::unordered_map<std::string, std::vector<Partido*>> porNome;
    // The entry of porNome of every spelling met, so that a name seen again is not normalised
    // again. The spellings view texts that live as long as the records.
    std::unordered_map<std::string_view, std::vector<Partido*>*> porGrafia;
    // Lists reused from line to line.
    std::vector<std::string_view> campos;
    std::vector<std::string_view> pedacos;
};

// The whole file, or the system's reason why it cannot be read.
struct ConteudoLido {
    std::string conteudo;
    std::string erro;  // empty when the file was opened
};

ConteudoLido leArquivo(const std::string& caminho) {
    ConteudoLido lido;
    const int descritor = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) {
        lido.erro = std::strerror(errno);
        return lido;
    }
    struct stat estado {};
    if (::fstat(descritor, &estado) == 0 && S_ISDIR(estado.st_mode)) {
        lido.erro = std::strerror(EISDIR);
        ::close(descritor);
        return lido;
    }
    // Read straight into the text, which grows when the file is longer than it said.
    std::size_t lidos = 0;
    lido.conteudo.resize(std::max<std::size_t>(static_cast<std::size_t>(estado.st_size), 1) + 1);
    for (;;) {
        if (lidos == lido.conteudo.size()) lido.conteudo.resize(2 * lidos);
        const ssize_t n =
            ::read(descritor, lido.conteudo.data() + lidos, lido.conteudo.size() - lidos);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string motivo = std::strerror(errno);
            ::close(descritor);
            paraComErro(caminho + ": erro de leitura: " + motivo);
        }
        lidos += static_cast<std::size_t>(n);
    }
    lido.conteudo.resize(lidos);
    ::close(descritor);
    return lido;
}

}  // namespace

Leitura::Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    console::escreveLinha("Insira nome do arquivo e sua extensão: ");
    // An input that ends before any line is an empty name, which no file answers to.
    const std::string caminho = console::leLinha().value_or(std::string());
    ConteudoLido lido = leArquivo(caminho);
    if (!lido.erro.empty()) {
        console::escreveLinha("Ooops! Erro na abertura do arquivo!");
        avisa((caminho.empty() ? std::string("nenhum nome de arquivo foi informado") : caminho) +
              ": " + lido.erro);
        return;
    }
    carregaConteudo(caminho, std::move(lido.conteudo), listaCandidatos, listaPartidos,
                    listaColigacoes);
}

void carregaConteudo(std::string_view arquivo, std::string conteudo,
                     std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                     std::vector<Coligacao*>& listaColigacoes) {
    const std::string& texto = acervo().textos.emplace_back(std::move(conteudo));
    Carga(arquivo, listaCandidatos, listaPartidos, listaColigacoes).carrega(texto);
}

void liberaCargas() { acervo() = Acervo(); }

}  // namespace apurix
