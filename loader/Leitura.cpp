// Every line after the header is a candidate line: its fields become a Candidato, and its party
// field finds the candidate's party by name, or creates the party with its coalition.
#include "loader/Leitura.hpp"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plataforma/Console.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Memoria.hpp"
#include "plataforma/Processadores.hpp"
#include "plataforma/Tabela.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// Sizes of the blocks the records and names are kept in: from small, so that a city costs
// little, to large, so that a nation costs few allocations and its blocks can be huge pages.
constexpr std::size_t menorBloco = std::size_t{16} << 10;
constexpr std::size_t maiorBloco = std::size_t{4} << 20;

// Records in blocks that never move, as records are linked by address.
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
        for (Bloco& bloco : blocos) {
            std::destroy_n(bloco.registros, bloco.usados);
            devolveMemoria(bloco.registros, bloco.bytes);
        }
        blocos.clear();
    }

  private:
    struct Bloco {
        Registro* registros;
        std::size_t usados;
        std::size_t capacidade;
        std::size_t bytes;
    };

    void novoBloco() {
        const std::size_t bytes =
            blocos.empty() ? menorBloco : std::min(2 * blocos.back().bytes, maiorBloco);
        blocos.push_back(
            {static_cast<Registro*>(reservaMemoria(bytes)), 0, bytes / sizeof(Registro), bytes});
    }

    std::vector<Bloco> blocos;
};

// The names the records view, copied out of the file as it is read, so that the rest of the
// file's text need not stay in memory.
class Textos {
  public:
    Textos() = default;
    Textos(const Textos&) = delete;
    Textos& operator=(const Textos&) = delete;
    ~Textos() { libera(); }

    std::string_view guarda(std::string_view texto) {
        if (texto.empty()) return {};
        if (livres < texto.size()) {
            // A long text gets a block of its own size.
            const std::size_t bytes = std::max(
                blocos.empty() ? menorBloco : std::min(2 * blocos.back().bytes, maiorBloco),
                texto.size());
            blocos.push_back({static_cast<char*>(reservaMemoria(bytes)), bytes});
            proximo = blocos.back().texto;
            livres = bytes;
        }
        char* destino = proximo;
        std::memcpy(destino, texto.data(), texto.size());
        proximo += texto.size();
        livres -= texto.size();
        return {destino, texto.size()};
    }

    void libera() {
        for (const Bloco& bloco : blocos) devolveMemoria(bloco.texto, bloco.bytes);
        blocos.clear();
        proximo = nullptr;
        livres = 0;
    }

  private:
    struct Bloco {
        char* texto;
        std::size_t bytes;
    };

    std::vector<Bloco> blocos;
    char* proximo = nullptr;
    std::size_t livres = 0;
};

// Where one thread that analyses lines makes its candidates and keeps their names.
struct Oficina {
    Textos textos;
    Deposito<Candidato> candidatos;
};

// Records and the names they view live for the whole run, as the reports need them to the end.
struct Acervo {
    Textos textos;
    Deposito<Partido> partidos;
    Deposito<Coligacao> coligacoes;
    std::deque<Oficina> oficinas;

    // Made by the thread that links, before the thread that uses it starts.
    Oficina& oficina(std::size_t numero) {
        while (oficinas.size() <= numero) oficinas.emplace_back();
        return oficinas[numero];
    }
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
    escapaControles(inicio, citado);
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
    std::string_view nomeDoPartido;
    std::optional<std::string_view> textoDaColigacao;  // absent for a party alone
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

// What one pass over a line finds: where its first five semicolons are, where its first few
// hyphens are (a party field's separator holds one), and where its first byte that is not ASCII
// is (only a line that has one needs decoding to be checked).
struct Varredura {
    std::array<std::size_t, 5> pontoEVirgula;
    std::size_t pontosEVirgulas = 0;
    std::array<std::size_t, 4> hifen;
    std::size_t hifens = 0;
    bool hifensDemais = false;  // more than were kept: look for them again
    std::size_t primeiroAlto = std::string_view::npos;
};

Varredura varre(std::string_view linha) {
    Varredura v;
    const char* const dados = linha.data();
    const std::size_t tamanho = linha.size();
    std::size_t i = 0;
    // Each mask has one bit per byte of a block that starts at `base`.
    const auto anota = [&v](unsigned separadores, unsigned hifens, unsigned altos,
                            std::size_t base) {
        while (separadores != 0 && v.pontosEVirgulas < v.pontoEVirgula.size()) {
            v.pontoEVirgula[v.pontosEVirgulas++] =
                base + static_cast<std::size_t>(std::countr_zero(separadores));
            separadores &= separadores - 1;
        }
        while (hifens != 0 && v.hifens < v.hifen.size()) {
            v.hifen[v.hifens++] = base + static_cast<std::size_t>(std::countr_zero(hifens));
            hifens &= hifens - 1;
        }
        v.hifensDemais = v.hifensDemais || hifens != 0;
        if (altos != 0 && v.primeiroAlto == std::string_view::npos) {
            v.primeiroAlto = base + static_cast<std::size_t>(std::countr_zero(altos));
        }
    };
#ifdef __SSE2__
    // Sixteen bytes at a time; every x86-64 processor has these instructions.
    const __m128i pontoEVirgula = _mm_set1_epi8(';');
    const __m128i hifen = _mm_set1_epi8('-');
    const auto bloco = [&](std::size_t inicio, unsigned vistos, std::size_t base) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dados + inicio));
        const auto mascara = [&](__m128i m) {
            return static_cast<unsigned>(_mm_movemask_epi8(m)) >> vistos;
        };
        anota(mascara(_mm_cmpeq_epi8(bytes, pontoEVirgula)), mascara(_mm_cmpeq_epi8(bytes, hifen)),
              mascara(bytes), base);
    };
    for (; i + 16 <= tamanho; i += 16) bloco(i, 0, i);
    if (i < tamanho && tamanho >= 16) {
        // The last sixteen bytes, of which those already seen are shifted out.
        bloco(tamanho - 16, static_cast<unsigned>(16 - (tamanho - i)), i);
        i = tamanho;
    }
#endif
    for (; i < tamanho; ++i) {
        const auto byte = static_cast<unsigned char>(dados[i]);
        anota(byte == ';' ? 1 : 0, byte == '-' ? 1 : 0, byte >> 7, i);
    }
    return v;
}

// A line refused while it is analysed: the line is numbered by whoever links the lines in order.
struct Recusada {
    std::string motivo;
};

// One candidate line analysed, waiting to be linked to its party in file order. The views are
// into the text of its lot.
struct Lido {
    Candidato* candidato;
    std::string_view nomeDoPartido;
    std::optional<std::string_view> textoDaColigacao;
    std::int64_t linha;  // counted from the lot's first line, which is 1
};

// Whole lines of the file, analysed on their own and then linked in the order of the lots.
struct Lote {
    // The room the lines were read into; a content held whole is only viewed.
    std::unique_ptr<char[]> memoria;
    std::size_t capacidade = 0;
    // Lines each ended by a line feed; in the last lot, the text after the last line feed is a
    // line too.
    std::string_view texto;
    bool ultimo = false;
    bool temCabecalho = false;  // its first line is the file's first
    // What the analysis found: the candidates of the lot up to its first bad line, if any.
    std::vector<Lido> lidos;
    std::int64_t linhas = 0;
    std::optional<std::pair<std::int64_t, std::string>> recusa;
    bool analisado = false;
};

// Checks the lines of a lot and makes the candidates of their fields. Nothing here depends on
// other lots, so lots may be analysed side by side; each analysis makes its records in a
// workshop of its own.
class Analise {
  public:
    Analise(std::string_view arquivo, Oficina& oficina) : arquivo(arquivo), oficina(oficina) {}

    void analisa(Lote& lote) {
        lote.lidos.clear();
        lote.recusa.reset();
        std::string_view resto = lote.texto;
        std::int64_t numero = 0;
        try {
            for (;;) {
                const void* achado =
                    resto.empty() ? nullptr : std::memchr(resto.data(), '\n', resto.size());
                if (achado == nullptr) {
                    if (lote.ultimo) linha(lote, resto, false, ++numero);
                    break;
                }
                const auto fim =
                    static_cast<std::size_t>(static_cast<const char*>(achado) - resto.data());
                linha(lote, resto.substr(0, fim), true, ++numero);
                resto.remove_prefix(fim + 1);
            }
        } catch (Recusada& recusada) {
            lote.recusa.emplace(numero, std::move(recusada.motivo));
        }
        lote.linhas = numero;
    }

  private:
    // `temFimDeLinha` is false only for the text after the last line feed.
    void linha(Lote& lote, std::string_view texto, bool temFimDeLinha, std::int64_t numero) {
        if (temFimDeLinha && !texto.empty() && texto.back() == '\r') texto.remove_suffix(1);
        const Varredura varredura = varre(texto);
        if (varredura.primeiroAlto != std::string_view::npos) {
            verificaUtf8(texto, varredura.primeiroAlto);
        }
        // The header is never read, and empty lines carry nothing.
        if ((lote.temCabecalho && numero == 1) || texto.empty()) return;
        const Campos campos = leCampos(texto, varredura);
        Candidato& candidato = oficina.candidatos.cria(
            campos.eleito, campos.numero, oficina.textos.guarda(campos.nome), campos.votos);
        lote.lidos.push_back({&candidato, campos.nomeDoPartido, campos.textoDaColigacao, numero});
    }

    [[noreturn]] static void recusa(std::string motivo) { throw Recusada{std::move(motivo)}; }

    // `inicio`: where the first byte that is not ASCII stands; all before it is valid.
    void verificaUtf8(std::string_view texto, std::size_t inicio) const {
        std::optional<std::size_t> invalido = primeiroByteInvalido(texto.substr(inicio));
        if (!invalido) return;
        *invalido += inicio;
        const std::size_t coluna = contaCodepoints(texto.substr(0, *invalido)) + 1;
        std::string motivo =
            "o byte 0x" + hexadecimal(static_cast<unsigned char>(texto[*invalido]));
        motivo += " na coluna " + decimal(static_cast<std::int64_t>(coluna)) +
                  " não é UTF-8 válido; se o arquivo foi salvo em ISO-8859-1 ou Windows-1252, "
                  "converta-o com: iconv -f WINDOWS-1252 -t UTF-8 " +
                  palavraDeShell(arquivo) + " > " + palavraDeShell(std::string(arquivo) + ".utf8");
        recusa(motivo);
    }

    std::int64_t inteiro(std::string_view campo, InteiroLido resultado,
                         std::string_view oQue) const {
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

    Campos leCampos(std::string_view texto, const Varredura& varredura) {
        // Fields 0 to 4 end at the first five semicolons; what follows them is never read.
        if (varredura.pontosEVirgulas < 4) recusaPorCampos(texto);
        std::array<std::string_view, 5> campos;
        std::size_t inicio = 0;
        for (std::size_t k = 0; k < campos.size(); ++k) {
            const std::size_t fim =
                k < varredura.pontosEVirgulas ? varredura.pontoEVirgula[k] : texto.size();
            campos[k] = texto.substr(inicio, fim - inicio);
            inicio = fim + 1;
        }
        // The records keep a name's length in 32 bits; no real name comes near it.
        constexpr std::size_t maiorCampo = std::numeric_limits<std::uint32_t>::max() - 1;
        if (campos[2].size() > maiorCampo) recusa("o nome do candidato tem 4 GiB ou mais");
        if (campos[3].size() > maiorCampo) recusa("o campo do partido tem 4 GiB ou mais");
        const std::string_view partido = campos[3];
        const std::size_t inicioDoPartido = varredura.pontoEVirgula[2] + 1;
        const std::size_t fimDoPartido = varredura.pontoEVirgula[3];
        // Where " - " starts between two places of the line, from the hyphens the scan found.
        const auto separador = [&](std::size_t desde, std::size_t ate) {
            if (varredura.hifensDemais) {
                const std::size_t achado = texto.substr(desde, ate - desde).find(" - ");
                return achado == std::string_view::npos ? achado : desde + achado;
            }
            for (std::size_t k = 0; k < varredura.hifens; ++k) {
                const std::size_t h = varredura.hifen[k];
                if (h < desde + 1) continue;
                if (h + 2 > ate) break;
                if (texto[h - 1] == ' ' && texto[h + 1] == ' ') return h - 1;
            }
            return std::string_view::npos;
        };
        const bool temHifen =
            varredura.hifensDemais
                ? partido.find('-') != std::string_view::npos
                : std::any_of(
                      varredura.hifen.begin(), varredura.hifen.begin() + varredura.hifens,
                      [&](std::size_t h) { return h >= inicioDoPartido && h < fimDoPartido; });
        std::string_view nomeDoPartido = partido;
        std::optional<std::string_view> textoDaColigacao;
        if (temHifen) {
            const std::size_t primeiro = separador(inicioDoPartido, fimDoPartido);
            if (primeiro == std::string_view::npos) {
                recusa(
                    "o campo do partido tem \"-\" mas não \" - \" (espaço, hífen, espaço) entre o "
                    "partido e a coligação: " +
                    citacao(partido));
            }
            nomeDoPartido = texto.substr(inicioDoPartido, primeiro - inicioDoPartido);
            // Anything after a second " - " is not part of the coalition.
            const std::size_t inicioDaColigacao = primeiro + 3;
            const std::size_t segundo = separador(inicioDaColigacao, fimDoPartido);
            textoDaColigacao = texto.substr(
                inicioDaColigacao,
                (segundo == std::string_view::npos ? fimDoPartido : segundo) - inicioDaColigacao);
        }
        const bool eleito = comecaComAsterisco(campos[0]);
        const std::int64_t numero =
            inteiro(campos[1], leInteiro(campos[1]), "o número do candidato");
        const std::int64_t votos =
            inteiro(campos[4], leInteiroSemPontos(campos[4]), "o campo de votos");
        return {eleito, numero, campos[2], nomeDoPartido, textoDaColigacao, votos};
    }

    std::string_view arquivo;
    Oficina& oficina;
};

// Links the analysed lines to their parties, lot after lot in file order, as the lines stand in
// the file: parties are found or created here only, so their order is the file's.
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
        // The candidates already listed count towards the total; if they leave the range, the
        // report says so itself.
        for (const Candidato* candidato : listaCandidatos) {
            totalIncerto = totalIncerto || __builtin_add_overflow(
                                               totalDeVotos, candidato->getVotos(), &totalDeVotos);
        }
    }

    /// The candidates of the next lot of the file, then its bad line if it has one.
    void liga(const Lote& lote) {
        for (const Lido& lido : lote.lidos) {
            numeroDaLinha = linhasAntes + lido.linha;
            // The total of the votes is summed in file order, as the report sums it: the line
            // where it leaves the range is named here, before any report.
            if (!totalIncerto &&
                __builtin_add_overflow(totalDeVotos, lido.candidato->getVotos(), &totalDeVotos)) {
                recusa(
                    "com este candidato, o total de votos nominais sai do intervalo dos inteiros "
                    "de 64 bits com sinal");
            }
            listaCandidatos.push_back(lido.candidato);
            ligaAoPartido(*lido.candidato, lido.nomeDoPartido, lido.textoDaColigacao);
        }
        if (lote.recusa) {
            numeroDaLinha = linhasAntes + lote.recusa->first;
            recusa(lote.recusa->second);
        }
        linhasAntes += lote.linhas;
    }

  private:
    [[noreturn]] void recusa(std::string_view motivo) const {
        paraPorEntradaInvalida(arquivo, numeroDaLinha, motivo);
    }

    void ligaAoPartido(Candidato& candidato, std::string_view nomeDoPartido,
                       std::optional<std::string_view> textoDaColigacao) {
        // Every party of that name takes the candidate; the candidate keeps the last one.
        Chamados& conhecidos = chamados(nomeDoPartido);
        const std::string_view nomeGuardado = guardada;
        if (!conhecidos.vazio()) {
            conhecidos.paraCada([&candidato](Partido& partido) {
                partido.setCandidato(candidato);
                candidato.setPartido(partido);
            });
            return;
        }

        Partido& partido = novoPartido(nomeGuardado, conhecidos);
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
                Chamados& doMembro = chamados(membro);
                Partido& parceiro = novoPartido(guardada, doMembro);
                listaPartidos.push_back(&parceiro);
                coligacao.setPartido(parceiro);
                parceiro.setColigacao(coligacao);
            }
        }
        partido.setColigacao(coligacao);
        listaColigacoes.push_back(&coligacao);
    }

    // Parties are indexed as they are appended to listaPartidos, so each entry keeps its order.
    // `nome` is already kept for the whole run: the party views the spelling its index keeps.
    Partido& novoPartido(std::string_view nome, Chamados& doNome) {
        Partido& partido = acervo().partidos.cria(nome);
        doNome.acrescenta(partido);
        return partido;
    }

    // The parties of the spelling's canonical form; `guardada` is left holding the spelling as
    // kept for the whole run.
    Chamados& chamados(std::string_view grafia) {
        // Most lines name one of the few parties of the lines just before.
        Lembranca& lembranca = recentes[posicaoRecente(grafia)];
        if (lembranca.chamados != nullptr && lembranca.grafia == grafia) {
            guardada = lembranca.grafia;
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
            auto* entrada = porNome.procura(grafia);
            if (entrada == nullptr) entrada = &porNome.acrescenta(acervo().textos.guarda(grafia));
            guardada = entrada->chave;
            return entrada->valor;
        }
        auto* entrada = porGrafia.procura(grafia);
        if (entrada == nullptr) {
            const std::string_view copia = acervo().textos.guarda(grafia);
            std::string_view forma = formaCanonica(copia, normalizada);
            if (forma.data() == normalizada.data()) forma = acervo().textos.guarda(forma);
            auto* canonica = porNome.procura(forma);
            if (canonica == nullptr) canonica = &porNome.acrescenta(forma);
            entrada = &porGrafia.acrescenta(copia);
            entrada->valor = &canonica->valor;
        }
        guardada = entrada->chave;
        return *entrada->valor;
    }

    static std::size_t posicaoRecente(std::string_view grafia) {
        std::uint64_t mistura = grafia.size();
        if (grafia.size() >= 8) {
            std::uint64_t inicio;
            std::uint64_t fim;
            std::memcpy(&inicio, grafia.data(), 8);
            std::memcpy(&fim, grafia.data() + grafia.size() - 8, 8);
            mistura ^= inicio ^ (fim * 0x9e3779b97f4a7c15);
        } else if (grafia.size() >= 4) {
            std::uint32_t inicio;
            std::uint32_t fim;
            std::memcpy(&inicio, grafia.data(), 4);
            std::memcpy(&fim, grafia.data() + grafia.size() - 4, 4);
            mistura ^= inicio ^ (std::uint64_t{fim} << 32);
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
    std::int64_t linhasAntes = 0;  // in the lots already linked
    std::int64_t numeroDaLinha = 0;
    std::int64_t totalDeVotos = 0;
    bool totalIncerto = false;
    // Parties by the canonical form of their names; the keys view kept texts.
    Tabela<Chamados> porNome;
    // The entry of porNome of every spelling that is not ASCII, so that a name seen again is
    // not normalised again.
    Tabela<Chamados*> porGrafia;
    std::array<Lembranca, 256> recentes{};
    std::string_view guardada;
    // Reused from line to line.
    std::string normalizada;
    std::vector<std::string_view> membros;
};

// The system's reason why the file cannot be opened, or nothing once it is open. `tamanho` is
// the size the file claims, 0 when it claims none.
std::optional<std::string> abre(const std::string& caminho, int& descritor, std::size_t& tamanho) {
    descritor = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) return std::strerror(errno);
    struct stat estado {};
    tamanho = 0;
    if (::fstat(descritor, &estado) == 0) {
        if (S_ISDIR(estado.st_mode)) {
            ::close(descritor);
            return std::strerror(EISDIR);
        }
        if (S_ISREG(estado.st_mode)) tamanho = static_cast<std::size_t>(estado.st_size);
    }
    return std::nullopt;
}

// The size of a lot: large enough that handing it over costs nothing beside its lines, small
// enough that a few of them in flight cost little memory.
constexpr std::size_t tamanhoDoLote = std::size_t{1} << 18;

// How many threads analyse lots beside the one that links them: none on a single processor,
// and four at most, since linking in order then becomes the slower side and each thread keeps
// blocks of its own.
unsigned trabalhadoresPossiveis() { return std::min(processadoresDisponiveis(), 5U) - 1; }

// Threads that analyse the lots handed to them, in the order they were handed over.
class Equipe {
  public:
    Equipe(std::string_view arquivo, unsigned trabalhadores) {
        for (unsigned k = 0; k < trabalhadores; ++k) {
            analises.emplace_back(arquivo, acervo().oficina(k + 1));
        }
        for (unsigned k = 0; k < trabalhadores; ++k) {
            threads.emplace_back([this, k] { trabalha(analises[k]); });
        }
    }

    Equipe(const Equipe&) = delete;
    Equipe& operator=(const Equipe&) = delete;

    // A run that stops for a bad line leaves by here: lots still queued are dropped.
    ~Equipe() {
        {
            const std::lock_guard<std::mutex> trava(mutex);
            parar = true;
        }
        haTrabalho.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    void entrega(Lote& lote) {
        {
            const std::lock_guard<std::mutex> trava(mutex);
            lote.analisado = false;
            fila.push_back(&lote);
        }
        haTrabalho.notify_one();
    }

    void espera(const Lote& lote) {
        std::unique_lock<std::mutex> trava(mutex);
        haPronto.wait(trava, [&lote] { return lote.analisado; });
    }

  private:
    void trabalha(Analise& analise) {
        for (;;) {
            Lote* lote = nullptr;
            {
                std::unique_lock<std::mutex> trava(mutex);
                haTrabalho.wait(trava, [this] { return parar || !fila.empty(); });
                if (parar) return;
                lote = fila.front();
                fila.pop_front();
            }
            analise.analisa(*lote);
            {
                const std::lock_guard<std::mutex> trava(mutex);
                lote->analisado = true;
            }
            haPronto.notify_all();
        }
    }

    std::deque<Analise> analises;
    std::mutex mutex;
    std::condition_variable haTrabalho;
    std::condition_variable haPronto;
    std::deque<Lote*> fila;
    bool parar = false;
    std::vector<std::thread> threads;  // last, so that they start with everything else in place
};

// Fills the lot with whole lines: first `pendente`, the start of a line that the last lot left
// over, then what the file gives, until the lot is full or the file ends. Returns whether it
// ended; `pendente` is left with the start of the line that did not fit.
bool enche(Lote& lote, int descritor, const std::string& caminho, std::string_view& pendente) {
    // Not cleared first: only what is read is ever looked at, and a small file touches little.
    std::size_t capacidade = tamanhoDoLote;
    while (capacidade <= pendente.size()) capacidade *= 2;
    if (lote.capacidade != capacidade) {
        lote.memoria.reset();
        lote.memoria = std::make_unique_for_overwrite<char[]>(capacidade);
        lote.capacidade = capacidade;
    }
    if (!pendente.empty()) std::memcpy(lote.memoria.get(), pendente.data(), pendente.size());
    std::size_t cheios = pendente.size();
    // The part left over holds no line feed.
    std::size_t semFimDeLinha = cheios;
    for (;;) {
        if (cheios == lote.capacidade) {
            if (semFimDeLinha < cheios) break;
            // A line longer than a lot.
            std::unique_ptr<char[]> maior = std::make_unique_for_overwrite<char[]>(2 * cheios);
            std::memcpy(maior.get(), lote.memoria.get(), cheios);
            lote.memoria = std::move(maior);
            lote.capacidade = 2 * cheios;
        }
        const ssize_t n = ::read(descritor, lote.memoria.get() + cheios, lote.capacidade - cheios);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string motivo = std::strerror(errno);
            ::close(descritor);
            paraComErro(caminho + ": erro de leitura: " + motivo);
        }
        if (n == 0) {
            lote.texto = std::string_view(lote.memoria.get(), cheios);
            lote.ultimo = true;
            pendente = {};
            return true;
        }
        if (semFimDeLinha == cheios && std::memchr(lote.memoria.get() + cheios, '\n',
                                                   static_cast<std::size_t>(n)) == nullptr) {
            semFimDeLinha += static_cast<std::size_t>(n);
        }
        cheios += static_cast<std::size_t>(n);
    }
    const char* inicio = lote.memoria.get();
    const auto* ultimoFim = static_cast<const char*>(::memrchr(inicio, '\n', cheios));
    const auto inteiras = static_cast<std::size_t>(ultimoFim + 1 - inicio);
    lote.texto = std::string_view(inicio, inteiras);
    lote.ultimo = false;
    pendente = std::string_view(inicio + inteiras, cheios - inteiras);
    return false;
}

// The lots read ahead on a thread of their own while the calling thread links them: the reading
// thread fills the lots of the ring as they come free and hands them to the team; the linking
// one takes them back analysed, in file order.
class Leitor {
  public:
    /// Reads the rest of the file into `anel`, of which the first `lidos` lots are already read
    /// and handed to the team; `pendente` is what the last of them left over.
    Leitor(std::vector<Lote>& anel, std::size_t lidos, Equipe& equipe, int descritor,
           const std::string& caminho, std::string_view pendente)
        : anel(anel),
          equipe(equipe),
          descritor(descritor),
          caminho(caminho),
          pendente(pendente),
          lidos(lidos),
          thread([this] { le(); }) {}

    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    // A run that stops for a bad line leaves by here, with the reading stopped at a lot's end.
    ~Leitor() {
        {
            const std::lock_guard<std::mutex> trava(mutex);
            parar = true;
        }
        haVaga.notify_one();
        thread.join();
        if (!fechado) ::close(descritor);
    }

    /// The next lot in file order, analysed, or null when the file has no more.
    const Lote* proximo() {
        std::unique_lock<std::mutex> trava(mutex);
        haLido.wait(trava, [this] { return ligados < lidos || acabou; });
        if (ligados == lidos) return nullptr;
        const Lote& lote = anel[ligados % anel.size()];
        trava.unlock();
        equipe.espera(lote);
        return &lote;
    }

    /// The lot last given by proximo is linked: its room may be read into again.
    void devolve() {
        {
            const std::lock_guard<std::mutex> trava(mutex);
            ++ligados;
        }
        haVaga.notify_one();
    }

  private:
    void le() {
        for (bool fim = false; !fim;) {
            std::size_t numero = 0;
            {
                std::unique_lock<std::mutex> trava(mutex);
                haVaga.wait(trava, [this] { return parar || lidos - ligados < anel.size(); });
                if (parar) return;
                numero = lidos;
            }
            Lote& lote = anel[numero % anel.size()];
            fim = enche(lote, descritor, caminho, pendente);
            lote.temCabecalho = false;
            equipe.entrega(lote);
            {
                const std::lock_guard<std::mutex> trava(mutex);
                ++lidos;
                acabou = fim;
            }
            haLido.notify_one();
        }
        ::close(descritor);
        fechado = true;
    }

    std::vector<Lote>& anel;
    Equipe& equipe;
    const int descritor;
    const std::string& caminho;
    std::string_view pendente;
    std::mutex mutex;
    std::condition_variable haVaga;
    std::condition_variable haLido;
    std::size_t lidos;
    std::size_t ligados = 0;
    bool acabou = false;
    bool parar = false;
    bool fechado = false;  // written by the reading thread, read once it has ended
    std::thread thread;    // last, so that it starts with everything else in place
};

// Reads the file to its end, whatever size it claims (a pipe claims none). A file of one lot,
// or a single processor, is read, analysed and linked lot after lot on this thread. Otherwise
// lots are read on a thread of their own, analysed by the team and linked here in file order;
// only a few lots are held at a time, beside what the records keep.
void leLotes(int descritor, const std::string& caminho, Carga& carga) {
    const unsigned trabalhadores = trabalhadoresPossiveis();
    // Room for a lot in each analysis, one being read and one being linked, and one to spare.
    std::vector<Lote> anel(std::size_t{trabalhadores} + 3);
    std::string_view pendente;
    Lote& primeiro = anel[0];
    bool fim = enche(primeiro, descritor, caminho, pendente);
    primeiro.temCabecalho = true;
    if (!fim && trabalhadores > 0) {
        // Declared in this order so that the reading stops before the team, and both before
        // the lots go.
        Equipe equipe(caminho, trabalhadores);
        equipe.entrega(primeiro);
        Leitor leitor(anel, 1, equipe, descritor, caminho, pendente);
        while (const Lote* lote = leitor.proximo()) {
            carga.liga(*lote);
            leitor.devolve();
        }
        return;
    }
    Analise propria(caminho, acervo().oficina(0));
    for (std::size_t lidos = 1;; ++lidos) {
        Lote& lote = anel[(lidos - 1) % anel.size()];
        propria.analisa(lote);
        carga.liga(lote);
        if (fim) break;
        fim = enche(anel[lidos % anel.size()], descritor, caminho, pendente);
        anel[lidos % anel.size()].temCabecalho = false;
    }
    ::close(descritor);
}

// The same lots over a content held whole, viewed and analysed one after the other.
void leTexto(std::string_view arquivo, std::string_view conteudo, Carga& carga) {
    Analise analise(arquivo, acervo().oficina(0));
    Lote lote;
    lote.temCabecalho = true;
    for (;;) {
        std::size_t inteiras = conteudo.size();
        lote.ultimo = true;
        if (conteudo.size() > tamanhoDoLote) {
            const std::size_t fim = conteudo.rfind('\n', tamanhoDoLote - 1);
            const std::size_t corte =
                fim != std::string_view::npos ? fim : conteudo.find('\n', tamanhoDoLote);
            if (corte != std::string_view::npos) {
                inteiras = corte + 1;
                lote.ultimo = false;
            }
        }
        lote.texto = conteudo.substr(0, inteiras);
        analise.analisa(lote);
        carga.liga(lote);
        if (lote.ultimo) return;
        conteudo.remove_prefix(inteiras);
        lote.temCabecalho = false;
    }
}

}  // namespace

Leitura::Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes) {
    console::escreveLinha("Insira nome do arquivo e sua extensão: ");
    // An input that ends before any line is an empty name, which no file answers to.
    const std::string caminho = console::leLinha().value_or(std::string());
    int descritor = -1;
    std::size_t tamanho = 0;
    if (const std::optional<std::string> erro = abre(caminho, descritor, tamanho)) {
        console::escreveLinha("Ooops! Erro na abertura do arquivo!");
        avisa((caminho.empty() ? std::string("nenhum nome de arquivo foi informado") : caminho) +
              ": " + *erro);
        return;
    }
    // Room for as many candidates as a file of that size could hold with lines of 24 bytes: the
    // list then seldom moves while it grows, and room never used is never touched.
    reservaComPaginasGrandes(listaCandidatos, listaCandidatos.size() + tamanho / 24);
    // A line brings at most one coalition, and a party of its own with each: the same room for
    // them, left in small pages, as a national file fills only a few of it.
    listaColigacoes.reserve(listaColigacoes.size() + tamanho / 24);
    listaPartidos.reserve(listaPartidos.size() + tamanho / 24);
    Carga carga(caminho, listaCandidatos, listaPartidos, listaColigacoes);
    leLotes(descritor, caminho, carga);
}

void carregaConteudo(std::string_view arquivo, std::string_view conteudo,
                     std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                     std::vector<Coligacao*>& listaColigacoes) {
    Carga carga(arquivo, listaCandidatos, listaPartidos, listaColigacoes);
    leTexto(arquivo, conteudo, carga);
}

void liberaCargas() {
    Acervo& registros = acervo();
    registros.coligacoes.libera();
    registros.partidos.libera();
    registros.oficinas.clear();
    registros.textos.libera();
}

}  // namespace apurix
