// Every line after the header is a candidate line: its fields become a Candidato, and its party
// field finds the candidate's party by name, or creates the party with its coalition.
#include "loader/Leitura.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// Records in blocks that never move, as records are linked by address. Blocks grow from small,
// so that a city costs little, to large, so that a nation costs few allocations.
template <typename Registro>
class Deposito {
  public:
    Deposito() = default;
    Deposito(const Deposito&) = delete;
    Deposito& operator=(const Deposito&) = delete;
    ~Deposito() { libera(); }

    template <typename... Argumentos>
    Registro& cria(Argumentos&&... argumentos) {
        if (blocos.empty() || blocos.back().usados == blocos.back().capacidade) novoBloco();
        Bloco& bloco = blocos.back();
        Registro* registro = std::construct_at(bloco.registros + bloco.usados,
                                               std::forward<Argumentos>(argumentos)...);
        ++bloco.usados;
        return *registro;
    }

    void libera() {
        std::allocator<Registro> alocador;
        for (Bloco& bloco : blocos) {
            std::destroy_n(bloco.registros, bloco.usados);
            alocador.deallocate(bloco.registros, bloco.capacidade);
        }
        blocos.clear();
    }

  private:
    struct Bloco {
        Registro* registros;
        std::size_t usados;
        std::size_t capacidade;
    };

    void novoBloco() {
        constexpr std::size_t maior = std::size_t{1} << 16;
        const std::size_t capacidade =
            blocos.empty() ? 64 : std::min(2 * blocos.back().capacidade, maior);
        blocos.push_back({std::allocator<Registro>().allocate(capacidade), 0, capacidade});
    }

    std::vector<Bloco> blocos;
};

// The names the records view, copied out of the file as it is read, so that the rest of the
// file's text need not stay in memory.
class Textos {
  public:
    std::string_view guarda(std::string_view texto) {
        if (texto.empty()) return {};
        constexpr std::size_t maior = std::size_t{1} << 20;
        if (texto.size() > maior / 4) {
            // A long text gets a block of its own, so that no block is left mostly unused.
            blocos.push_back(std::make_unique_for_overwrite<char[]>(texto.size()));
            std::memcpy(blocos.back().get(), texto.data(), texto.size());
            return {blocos.back().get(), texto.size()};
        }
        if (livres < texto.size()) {
            tamanho = std::max(std::min(2 * tamanho, maior), texto.size());
            blocos.push_back(std::make_unique_for_overwrite<char[]>(tamanho));
            proximo = blocos.back().get();
            livres = tamanho;
        }
        char* destino = proximo;
        std::memcpy(destino, texto.data(), texto.size());
        proximo += texto.size();
        livres -= texto.size();
        return {destino, texto.size()};
    }

  private:
    std::vector<std::unique_ptr<char[]>> blocos;
    char* proximo = nullptr;
    std::size_t livres = 0;
    std::size_t tamanho = 2048;
};

// Records and the names they view live for the whole run, as the reports need them to the end.
struct Acervo {
    Textos textos;
    Deposito<Candidato> candidatos;
    Deposito<Partido> partidos;
    Deposito<Coligacao> coligacoes;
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

// The parties of one canonical name, in the order of listaPartidos. Nearly always there is one.
struct Chamados {
    Partido* primeiro = nullptr;
    std::unique_ptr<std::vector<Partido*>> demais;

    bool vazio() const { return primeiro == nullptr; }

    void acrescenta(Partido& partido) {
        if (primeiro == nullptr) {
            primeiro = &partido;
            return;
        }
        if (!demais) demais = std::make_unique<std::vector<Partido*>>();
        demais->push_back(&partido);
    }

    template <typename Faz>
    void paraCada(Faz faz) const {
        if (primeiro == nullptr) return;
        faz(*primeiro);
        if (demais) {
            for (Partido* partido : *demais) faz(*partido);
        }
    }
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
        for (Partido* partido : listaPartidos) chamados(partido->getNome()).acrescenta(*partido);
    }

    /// The next line of the file, without its line feed; `temFimDeLinha` is false only for the
    /// text after the last line feed.
    void linha(std::string_view texto, bool temFimDeLinha) {
        ++numeroDaLinha;
        if (temFimDeLinha && !texto.empty() && texto.back() == '\r') texto.remove_suffix(1);
        verificaUtf8(texto);
        // The header is never read, and empty lines carry nothing.
        if (numeroDaLinha > 1 && !texto.empty()) carregaLinha(texto);
    }

    /// Every line of a text held whole.
    void texto(std::string_view conteudo) {
        for (;;) {
            const std::size_t fim = conteudo.find('\n');
            if (fim == std::string_view::npos) break;
            linha(conteudo.substr(0, fim), true);
            conteudo.remove_prefix(fim + 1);
        }
        linha(conteudo, false);
    }

  private:
    [[noreturn]] void recusa(std::string_view motivo) const {
        paraPorEntradaInvalida(arquivo, numeroDaLinha, motivo);
    }

    void verificaUtf8(std::string_view texto) const {
        const std::optional<std::size_t> invalido = primeiroByteInvalido(texto);
        if (!invalido) return;
        const std::size_t coluna = contaCodepoints(texto.substr(0, *invalido)) + 1;
        std::string motivo =
            "o byte 0x" + hexadecimal(static_cast<unsigned char>(texto[*invalido]));
        motivo += " na coluna " + decimal(static_cast<std::int64_t>(coluna)) +
                  " não é UTF-8 válido; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, "
                  "converta-o com: iconv -f WINDOWS-1252 -t UTF-8 " +
                  palavraDeShell(arquivo) + " > " + palavraDeShell(std::string(arquivo) + ".utf8");
        recusa(motivo);
    }

    std::int64_t inteiro(std::string_view campo, std::string_view lido,
                         std::string_view oQue) const {
        const InteiroLido resultado = leInteiro(lido);
        switch (resultado.erro) {
            case ErroInteiro::nenhum:
                return resultado.valor;
            case ErroInteiro::naoDecimal:
                recusa(std::string(oQue) + " não é um número inteiro: " + citacao(campo));
            case ErroInteiro::foraDoIntervalo:
                break;
        }
        recusa(std::string(oQue) +
               " sai do intervalo dos inteiros de 64 bits com sinal: " + citacao(campo));
    }

    [[noreturn]] void recusaPorCampos(std::string_view texto) const {
        const auto campos =
            static_cast<std::int64_t>(std::count(texto.begin(), texto.end(), ';')) + 1;
        recusa("a linha tem " + decimal(campos) + (campos == 1 ? " campo" : " campos") +
               ", mas uma linha de candidato tem pelo menos 5 separados por \";\" "
               "(eleito;número;nome;partido;votos): " +
               citacao(texto));
    }

    Campos leCampos(std::string_view texto) {
        // Fields 0 to 4 end at the first five semicolons; what follows them is never read.
        std::array<std::string_view, 5> campos;
        std::size_t inicio = 0;
        for (std::size_t k = 0; k < campos.size(); ++k) {
            const std::size_t fim = texto.find(';', inicio);
            if (fim == std::string_view::npos) {
                if (k < campos.size() - 1) recusaPorCampos(texto);
                campos[k] = texto.substr(inicio);
                break;
            }
            campos[k] = texto.substr(inicio, fim - inicio);
            inicio = fim + 1;
        }
        const std::string_view partido = campos[3];
        if (partido.find('-') != std::string_view::npos &&
            partido.find(" - ") == std::string_view::npos) {
            recusa(
                "o campo do partido tem \"-\" mas não \" - \" (espaço, hífen, espaço) entre o "
                "partido e a coligação: " +
                citacao(partido));
        }
        const bool eleito = comecaComAsterisco(campos[0]);
        const std::int64_t numero = inteiro(campos[1], campos[1], "o número do candidato");
        std::string_view votos = campos[4];
        if (votos.find('.') != std::string_view::npos) {
            semPontos.clear();
            for (char c : votos) {
                if (c != '.') semPontos += c;
            }
            votos = semPontos;
        }
        return {eleito, numero, campos[2], partido, inteiro(campos[4], votos, "o campo de votos")};
    }

    void carregaLinha(std::string_view texto) {
        const Campos campos = leCampos(texto);
        Candidato& candidato = acervo().candidatos.cria(
            campos.eleito, campos.numero, acervo().textos.guarda(campos.nome), campos.votos);
        listaCandidatos.push_back(&candidato);
        ligaAoPartido(candidato, campos.partido);
    }

    void ligaAoPartido(Candidato& candidato, std::string_view campo) {
        std::string_view nomeDoPartido = campo;
        std::optional<std::string_view> textoDaColigacao;
        if (campo.find('-') != std::string_view::npos) {
            const std::size_t primeiro = campo.find(" - ");
            nomeDoPartido = campo.substr(0, primeiro);
            const std::string_view resto = campo.substr(primeiro + 3);
            textoDaColigacao = resto.substr(0, resto.find(" - "));
        }

        // Every party of that name takes the candidate; the candidate keeps the last one.
        Chamados& conhecidos = chamados(nomeDoPartido);
        if (!conhecidos.vazio()) {
            conhecidos.paraCada([&candidato](Partido& partido) {
                partido.setCandidato(candidato);
                candidato.setPartido(partido);
            });
            return;
        }

        Partido& partido = novoPartido(nomeDoPartido, conhecidos);
        Coligacao& coligacao = acervo().coligacoes.cria();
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
        corta(*textoDaColigacao, " / ", membros);
        for (std::string_view membro : membros) {
            if (equivalentes(membro, nomeDoPartido)) {
                coligacao.setPartido(partido);
            } else {
                // A partner is always a new party, even when one of that name exists.
                Partido& parceiro = novoPartido(membro, chamados(membro));
                listaPartidos.push_back(&parceiro);
                coligacao.setPartido(parceiro);
                parceiro.setColigacao(coligacao);
            }
        }
        partido.setColigacao(coligacao);
        listaColigacoes.push_back(&coligacao);
    }

    // Parties are indexed as they are appended to listaPartidos, so each entry keeps its order.
    Partido& novoPartido(std::string_view nome, Chamados& doNome) {
        Partido& partido = acervo().partidos.cria(acervo().textos.guarda(nome));
        doNome.acrescenta(partido);
        return partido;
    }

    Chamados& chamados(std::string_view grafia) {
        // Most lines name one of the few parties of the lines just before.
        Lembranca& lembranca = recentes[posicaoRecente(grafia)];
        if (lembranca.chamados != nullptr && lembranca.grafia == grafia) {
            return *lembranca.chamados;
        }
        Chamados& achados = procura(grafia);
        lembranca = {guardada, &achados};
        return achados;
    }

    // The entry of the canonical form of the spelling, created empty when new. `guardada` is
    // left holding the spelling as kept for the whole run.
    Chamados& procura(std::string_view grafia) {
        if (ehAscii(grafia)) {
            // ASCII is its own canonical form.
            auto achado = porNome.find(grafia);
            if (achado == porNome.end()) {
                achado = porNome.try_emplace(acervo().textos.guarda(grafia)).first;
            }
            guardada = achado->first;
            return achado->second;
        }
        auto achado = porGrafia.find(grafia);
        if (achado == porGrafia.end()) {
            const std::string_view copia = acervo().textos.guarda(grafia);
            std::string_view forma = formaCanonica(copia, normalizada);
            if (forma.data() == normalizada.data()) forma = acervo().textos.guarda(forma);
            achado = porGrafia.try_emplace(copia, &porNome[forma]).first;
        }
        guardada = achado->first;
        return *achado->second;
    }

    static std::size_t posicaoRecente(std::string_view grafia) {
        std::uint64_t mistura = grafia.size();
        if (grafia.size() >= 8) {
            std::uint64_t inicio;
            std::uint64_t fim;
            std::memcpy(&inicio, grafia.data(), 8);
            std::memcpy(&fim, grafia.data() + grafia.size() - 8, 8);
            mistura ^= inicio ^ (fim * 0x9e3779b97f4a7c15);
        } else {
            for (char c : grafia) mistura = mistura * 131 + static_cast<unsigned char>(c);
        }
        mistura *= 0xff51afd7ed558ccd;
        return static_cast<std::size_t>(mistura >> 56);
    }

    struct Lembranca {
        std::string_view grafia;
        Chamados* chamados = nullptr;
    };

    std::string_view arquivo;
    std::vector<Candidato*>& listaCandidatos;
    std::vector<Partido*>& listaPartidos;
    std::vector<Coligacao*>& listaColigacoes;
    std::int64_t numeroDaLinha = 0;
    // Parties by the canonical form of their names; the keys view kept texts.
    std::unordered_map<std::string_view, Chamados> porNome;
    // The entry of porNome of every spelling that is not ASCII, so that a name seen again is
    // not normalised again.
    std::unordered_map<std::string_view, Chamados*> porGrafia;
    std::array<Lembranca, 256> recentes{};
    std::string_view guardada;
    // Reused from line to line.
    std::string normalizada;
    std::string semPontos;
    std::vector<std::string_view> membros;
};

// The system's reason why the file cannot be opened, or nothing once it is open.
std::optional<std::string> abre(const std::string& caminho, int& descritor) {
    descritor = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) return std::strerror(errno);
    struct stat estado {};
    if (::fstat(descritor, &estado) == 0 && S_ISDIR(estado.st_mode)) {
        ::close(descritor);
        return std::strerror(EISDIR);
    }
    return std::nullopt;
}

// Reads the file to its end, whatever size it claims (a pipe claims none), handing over its
// lines as they arrive; only the line being read is held, beside what the records keep.
void leLinhas(int descritor, const std::string& caminho, Carga& carga) {
    std::string bloco(std::size_t{1} << 20, '\0');
    std::size_t cheios = 0;
    for (;;) {
        if (cheios == bloco.size()) bloco.resize(2 * bloco.size());  // a line longer than a block
        const ssize_t n = ::read(descritor, bloco.data() + cheios, bloco.size() - cheios);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string motivo = std::strerror(errno);
            ::close(descritor);
            paraComErro(caminho + ": erro de leitura: " + motivo);
        }
        if (n == 0) break;
        const std::size_t novos = static_cast<std::size_t>(n);
        // Only the new bytes can hold the line feed that ends the pending line.
        std::size_t procura = cheios;
        std::size_t inicio = 0;
        cheios += novos;
        const char* base = bloco.data();
        while (const void* achado = std::memchr(base + procura, '\n', cheios - procura)) {
            const auto fim = static_cast<std::size_t>(static_cast<const char*>(achado) - base);
            carga.linha(std::string_view(base + inicio, fim - inicio), true);
            inicio = procura = fim + 1;
        }
        if (inicio > 0) {
            std::memmove(bloco.data(), base + inicio, cheios - inicio);
            cheios -= inicio;
        }
    }
    ::close(descritor);
    carga.linha(std::string_view(bloco.data(), cheios), false);
}

}  // namespace

Leitura::Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    console::escreveLinha("Insira nome do arquivo e sua extensão: ");
    // An input that ends before any line is an empty name, which no file answers to.
    const std::string caminho = console::leLinha().value_or(std::string());
    int descritor = -1;
    if (const std::optional<std::string> erro = abre(caminho, descritor)) {
        console::escreveLinha("Ooops! Erro na abertura do arquivo!");
        avisa((caminho.empty() ? std::string("nenhum nome de arquivo foi informado") : caminho) +
              ": " + *erro);
        return;
    }
    Carga carga(caminho, listaCandidatos, listaPartidos, listaColigacoes);
    leLinhas(descritor, caminho, carga);
}

void carregaConteudo(std::string_view arquivo, std::string conteudo,
                     std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                     std::vector<Coligacao*>& listaColigacoes) {
    Carga(arquivo, listaCandidatos, listaPartidos, listaColigacoes).texto(conteudo);
}

void liberaCargas() {
    Acervo& registros = acervo();
    registros.coligacoes.libera();
    registros.partidos.libera();
    registros.candidatos.libera();
    registros.textos = Textos();
}

}  // namespace apurix
