// The fuzz target: arbitrary bytes loaded as the content of a candidate file, held whole, read in
// blocks and mapped, then the texts of the reports built from the records. Beyond surviving, it
// checks what must hold of every file accepted and of every file refused; a check that fails
// aborts, so the input is kept.
#include <sys/mman.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "loader/Leitura.hpp"
#include "loader/Recusa.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Descritor.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

constexpr std::string_view nomeDoArquivo = "alvo.csv";

void exige(bool vale, std::string_view regra) {
    if (vale) return;
    std::fprintf(stderr, "apurix_fuzz: não vale: %.*s\n", static_cast<int>(regra.size()),
                 regra.data());
    std::abort();
}

// --- The candidate file as its format describes it, read apart from the loader. ---

// Offset of the first byte that well-formed UTF-8 does not allow there (no overlong forms, no
// surrogates, nothing past U+10FFFF): the first byte of a sequence that breaks off, or a byte
// that starts none.
std::optional<std::size_t> foraDoUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto primeiro = static_cast<unsigned char>(bytes[i]);
        std::size_t tamanho = 0;
        unsigned char menor = 0x80;  // the range of the second byte; later ones are 80..BF
        unsigned char maior = 0xBF;
        if (primeiro < 0x80) {
            tamanho = 1;
        } else if (primeiro >= 0xC2 && primeiro <= 0xDF) {
            tamanho = 2;
        } else if (primeiro >= 0xE0 && primeiro <= 0xEF) {
            tamanho = 3;
            if (primeiro == 0xE0) menor = 0xA0;
            if (primeiro == 0xED) maior = 0x9F;
        } else if (primeiro >= 0xF0 && primeiro <= 0xF4) {
            tamanho = 4;
            if (primeiro == 0xF0) menor = 0x90;
            if (primeiro == 0xF4) maior = 0x8F;
        } else {
            return i;
        }
        if (tamanho > bytes.size() - i) return i;
        for (std::size_t k = 1; k < tamanho; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            if (byte < (k == 1 ? menor : 0x80) || byte > (k == 1 ? maior : 0xBF)) return i;
        }
        i += tamanho;
    }
    return std::nullopt;
}

// An optional "+" or "-", one or more ASCII digits and nothing else, within 64 bits.
std::optional<std::int64_t> inteiro(std::string_view campo) {
    std::string_view digitos = campo;
    const bool negativo = !digitos.empty() && digitos.front() == '-';
    if (!digitos.empty() && (digitos.front() == '+' || negativo)) digitos.remove_prefix(1);
    if (digitos.empty() ||
        !std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::string texto(negativo ? "-" : "");
    texto += digitos;
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
    return valor;
}

std::vector<std::string_view> pedacos(std::string_view texto, std::string_view separador) {
    std::vector<std::string_view> resultado;
    for (;;) {
        const std::size_t onde = texto.find(separador);
        resultado.push_back(texto.substr(0, onde));
        if (onde == std::string_view::npos) return resultado;
        texto.remove_prefix(onde + separador.size());
    }
}

struct LinhaDeCandidato {
    std::string marca;                     // field 0
    std::string nome;                      // field 2
    std::string partido;                   // the party's name in field 3
    std::optional<std::string> coligacao;  // the coalition's text in field 3, if any
    std::int64_t votos;                    // field 4 without its dots
};

// What the format says of a content: its candidate lines, or the first line that breaks it and
// the beginnings of the messages that fit its faults.
struct Previsao {
    std::int64_t linhas = 0;  // lines in all, with what follows the last line end
    std::int64_t linhaDoErro = 0;
    std::vector<std::string> motivos;
    std::int64_t total = 0;  // of the votes of the lines read so far
    std::vector<LinhaDeCandidato> candidatos;
};

std::string hexadecimal(unsigned char byte) {
    static constexpr char digitos[] = "0123456789ABCDEF";
    return {digitos[byte >> 4], digitos[byte & 0xf]};
}

// The lines of a content: LF, CR LF and CR alone each end one. The text after the last line end
// is a line too, empty when the content ends with one.
std::vector<std::string_view> linhasDe(std::string_view conteudo) {
    std::vector<std::string_view> linhas;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < conteudo.size(); ++i) {
        if (conteudo[i] != '\n' && conteudo[i] != '\r') continue;
        linhas.push_back(conteudo.substr(inicio, i - inicio));
        if (conteudo[i] == '\r' && i + 1 < conteudo.size() && conteudo[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    linhas.push_back(conteudo.substr(inicio));
    return linhas;
}

// The first five fields of a line, a quoted one without its quotes and with "" made one ", and
// what follows the fifth; or the start of the message for a quote that breaks the line.
struct Campos {
    std::vector<std::string> texto;
    std::string_view resto;
    std::string erro;
};

Campos camposDe(std::string_view linha) {
    Campos campos;
    std::size_t i = 0;
    for (;;) {
        const std::string erro = "o " + std::to_string(campos.texto.size() + 1) + ".º campo (";
        std::string campo;
        if (i < linha.size() && linha[i] == '"') {
            for (++i;; ++i) {
                if (i == linha.size()) {
                    campos.erro = erro;
                    return campos;
                }
                if (linha[i] != '"') {
                    campo += linha[i];
                } else if (i + 1 < linha.size() && linha[i + 1] == '"') {
                    campo += linha[++i];
                } else {
                    ++i;
                    break;
                }
            }
            if (i < linha.size() && linha[i] != ';') {
                campos.erro = erro;
                return campos;
            }
        } else {
            for (; i < linha.size() && linha[i] != ';'; ++i) campo += linha[i];
        }
        campos.texto.push_back(campo);
        if (i == linha.size() || campos.texto.size() == 5) {
            campos.resto = linha.substr(i);
            return campos;
        }
        ++i;
    }
}

// Whether the bytes at even places, or those at odd places, are all NUL while the others are not
// all NUL: a line of UTF-16 without its byte-order mark.
bool nulosAlternados(std::string_view linha) {
    for (const std::size_t lugarDosNulos : {std::size_t{0}, std::size_t{1}}) {
        bool nulos = linha.size() >= 2;
        bool outros = false;
        for (std::size_t i = 0; i < linha.size(); ++i) {
            if (i % 2 == lugarDosNulos) {
                nulos = nulos && linha[i] == '\0';
            } else {
                outros = outros || linha[i] != '\0';
            }
        }
        if (nulos && outros) return true;
    }
    return false;
}

Previsao preve(std::string_view conteudo) {
    Previsao previsao;
    const std::vector<std::string_view> linhas = linhasDe(conteudo);
    previsao.linhas = static_cast<std::int64_t>(linhas.size());
    // After a first line of UTF-16 without its mark, a line with a NUL byte that breaks the
    // format is refused as the whole file's encoding, at line 1.
    const bool utf16SemMarca = nulosAlternados(linhas.front());
    const auto comoUtf16 = [&](std::string_view linha) {
        if (!utf16SemMarca || linha.find('\0') == std::string_view::npos) return false;
        previsao.linhaDoErro = 1;
        previsao.motivos = {"o arquivo parece estar em UTF-16"};
        return true;
    };
    for (std::size_t k = 0; k < linhas.size(); ++k) {
        const std::string_view linha = linhas[k];
        // Lines are checked in order, each for its encoding before its fields; the header's
        // encoding too.
        if (const std::optional<std::size_t> invalido = foraDoUtf8(linha)) {
            if (comoUtf16(linha)) return previsao;
            previsao.linhaDoErro = static_cast<std::int64_t>(k) + 1;
            const bool utf16 =
                k == 0 && (linha.starts_with("\xFF\xFE") || linha.starts_with("\xFE\xFF"));
            previsao.motivos.push_back(
                utf16 ? std::string("o arquivo está em UTF-16")
                      : "o byte 0x" + hexadecimal(static_cast<unsigned char>(linha[*invalido])) +
                            " na coluna ");
            return previsao;
        }
        if (k == 0 || linha.empty()) continue;
        const Campos cortados = camposDe(linha);
        std::vector<std::string>& motivos = previsao.motivos;
        const std::vector<std::string>& campos = cortados.texto;
        std::optional<std::int64_t> lidos;
        std::string nomeDoPartido;
        std::optional<std::string> textoDaColigacao;
        if (!cortados.erro.empty()) {
            motivos.push_back(cortados.erro);
        } else if (std::all_of(campos.begin(), campos.end(),
                               [](const std::string& c) { return c.empty(); }) &&
                   cortados.resto.find_first_not_of(';') == std::string_view::npos) {
            continue;  // a line without data, as a spreadsheet leaves them
        } else if (campos.size() < 5) {
            motivos.emplace_back("a linha tem ");
        } else {
            const std::string& partido = campos[3];
            const bool comHifen = partido.find('-') != std::string::npos;
            if (comHifen && partido.find(" - ") == std::string::npos) {
                motivos.emplace_back("o campo do partido ");
            }
            if (!inteiro(campos[1])) motivos.emplace_back("o número do candidato ");
            std::string votos(campos[4]);
            std::erase(votos, '.');
            lidos = inteiro(votos);
            if (!lidos) motivos.emplace_back("o campo de votos ");
            nomeDoPartido = partido;
            if (comHifen) {
                // The party before the first " - ", the coalition up to the second or the end.
                const std::vector<std::string_view> partes = pedacos(partido, " - ");
                nomeDoPartido = partes[0];
                if (partes.size() > 1) textoDaColigacao = partes[1];
            }
        }
        if (!motivos.empty() && comoUtf16(linha)) return previsao;
        // The total of the file's votes may not leave the range at any line.
        if (motivos.empty() && __builtin_add_overflow(previsao.total, *lidos, &previsao.total)) {
            motivos.emplace_back("com este candidato, o total de votos nominais ");
        }
        if (!motivos.empty()) {
            previsao.linhaDoErro = static_cast<std::int64_t>(k) + 1;
            return previsao;
        }
        previsao.candidatos.push_back(
            {campos[0], campos[2], nomeDoPartido, textoDaColigacao, *lidos});
    }
    return previsao;
}

// The parties and coalitions that the candidate lines bring, as the linking makes them: the
// parties of a name (canonical forms compared) take each candidate of that name, which keeps the
// last of them; a name not found makes its party and a coalition, whose other members are always
// new parties. Indexes into the lists, in order of making.
struct Ligacoes {
    std::vector<std::string> nomes;                      // of each party, as written
    std::vector<std::size_t> coligacaoDe;                // of each party
    std::vector<std::vector<std::size_t>> candidatosDe;  // of each party, in file order
    std::vector<std::vector<std::size_t>> membros;       // of each coalition
    std::vector<std::size_t> partidoDe;                  // of each candidate
};

Ligacoes ligacoesDe(const std::vector<LinhaDeCandidato>& linhas) {
    Ligacoes ligacoes;
    std::unordered_map<std::string, std::vector<std::size_t>> porForma;
    const auto novoPartido = [&](std::string_view nome, std::size_t coligacao) {
        const std::size_t k = ligacoes.nomes.size();
        ligacoes.nomes.emplace_back(nome);
        ligacoes.coligacaoDe.push_back(coligacao);
        ligacoes.candidatosDe.emplace_back();
        porForma[formaCanonica(nome)].push_back(k);
        return k;
    };
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const LinhaDeCandidato& linha = linhas[i];
        const std::string forma = formaCanonica(linha.partido);
        if (const auto achados = porForma.find(forma); achados != porForma.end()) {
            for (const std::size_t k : achados->second) ligacoes.candidatosDe[k].push_back(i);
            ligacoes.partidoDe.push_back(achados->second.back());
            continue;
        }
        const std::size_t coligacao = ligacoes.membros.size();
        ligacoes.membros.emplace_back();
        const std::size_t proprio = novoPartido(linha.partido, coligacao);
        ligacoes.candidatosDe[proprio].push_back(i);
        ligacoes.partidoDe.push_back(proprio);
        if (!linha.coligacao) {
            ligacoes.membros[coligacao].push_back(proprio);
            continue;
        }
        for (const std::string_view membro : pedacos(*linha.coligacao, " / ")) {
            ligacoes.membros[coligacao].push_back(
                formaCanonica(membro) == forma ? proprio : novoPartido(membro, coligacao));
        }
    }
    return ligacoes;
}

// The members' names joined, each followed by " / " unless it is equivalent to the last.
std::string juntos(const std::vector<std::string_view>& nomes) {
    std::string texto;
    for (std::size_t k = 0; k < nomes.size(); ++k) {
        texto += nomes[k];
        if (k + 1 < nomes.size() && !equivalentes(nomes[k], nomes.back())) texto += " / ";
    }
    return texto;
}

// --- Checks on what the loader made. ---

// Whether valid UTF-8 holds a character that a terminal obeys or shows as nothing: a C1 control
// or a format character, which reorders the text or hides in it.
bool temInvisivel(std::string_view texto) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(texto.data());
    const auto tamanho = static_cast<std::int32_t>(texto.size());
    for (std::int32_t i = 0; i < tamanho;) {
        UChar32 c;
        U8_NEXT(base, i, tamanho, c);
        if ((c >= 0x80 && c <= 0x9f) || u_charType(c) == U_FORMAT_CHAR) return true;
    }
    return false;
}

// What a message quotes of the file cannot disturb the terminal.
void confereMensagem(const std::string& motivo) {
    exige(!foraDoUtf8(motivo), "a mensagem é UTF-8");
    exige(std::none_of(motivo.begin(), motivo.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
          "a mensagem não tem caracteres de controle");
    exige(!temInvisivel(motivo), "a mensagem não tem controles C1 nem de formatação");
}

// A refusal of a line: the first that breaks the format, for one of its faults.
void confereRecusa(const Recusa& parada, const Previsao& previsao) {
    exige(parada.linha >= 1 && parada.linha <= previsao.linhas,
          "a recusa nomeia uma linha entre 1 e o número de linhas");
    exige(previsao.linhaDoErro != 0, "só conteúdo mal formado é recusado");
    exige(parada.linha == previsao.linhaDoErro, "a recusa nomeia a primeira linha mal formada");
    exige(std::any_of(previsao.motivos.begin(), previsao.motivos.end(),
                      [&](const std::string& m) { return parada.motivo.starts_with(m); }),
          "o motivo da recusa é uma falta da linha");
}

// A text of the reports: UTF-8, and within one line.
void confereTexto(std::string_view texto) {
    exige(!foraDoUtf8(texto), "os textos dos relatórios são UTF-8");
    exige(texto.find('\n') == std::string_view::npos, "um texto de relatório cabe numa linha");
}

// The sum in the order given, or nothing once a partial sum leaves the 64-bit range, which is
// where the model stops.
std::optional<std::int64_t> soma(std::optional<std::int64_t> total, std::int64_t parcela) {
    std::int64_t resultado = 0;
    if (!total || __builtin_add_overflow(*total, parcela, &resultado)) return std::nullopt;
    return resultado;
}

std::string figuras(std::int64_t votos, std::int64_t eleitos) {
    return decimal(votos) + " votos, " + decimal(eleitos) + std::string(terminacaoEleitos(eleitos));
}

class Conferencia {
  public:
    Conferencia(const std::vector<Candidato*>& candidatos, const std::vector<Partido*>& partidos,
                const std::vector<Coligacao*>& coligacoes, const Previsao& previsao)
        : candidatos(candidatos), partidos(partidos), coligacoes(coligacoes), previsao(previsao) {}

    // The checks of a content whose lines are all well formed: its candidates and their links,
    // and then its figures, unless `recusa` refused it for a sum.
    void confere(const std::optional<Recusa>& recusa) {
        exige(previsao.linhaDoErro == 0, "conteúdo mal formado não é aceito");
        confereCandidatos();
        confereLigacoes();
        somaDosPartidos();
        const std::optional<std::string> fora = primeiraSomaForaDoIntervalo();
        if (recusa) {
            exige(fora.has_value(), "um arquivo bem formado só é recusado por uma soma");
            exige(recusa->linha == 0, "uma soma fora do intervalo não nomeia linha");
            exige(recusa->motivo == *fora + std::string(foraDoQueSeConta),
                  "a recusa nomeia a primeira soma que sai do intervalo");
            return;
        }
        exige(!fora.has_value(), "um arquivo aceito tem todas as somas no intervalo");
        confereRelatorios();
    }

  private:
    void confereCandidatos() {
        exige(candidatos.size() == previsao.candidatos.size(),
              "um candidato por linha de candidato");
        std::optional<std::int64_t> tvotos = 0;
        std::optional<std::int64_t> votosDasLinhas = 0;
        for (std::size_t i = 0; i < candidatos.size(); ++i) {
            const Candidato& candidato = *candidatos[i];
            const LinhaDeCandidato& linha = previsao.candidatos[i];
            exige(candidato.getNome() == linha.nome, "o nome é o campo 2, sem mudança");
            exige(candidato.getVotos() == linha.votos, "os votos são o campo 4 sem os pontos");
            // After "*" an ASCII character, or nothing, always ends the first character.
            const bool asterisco = linha.marca.starts_with('*');
            const bool soAsterisco =
                asterisco &&
                (linha.marca.size() == 1 || static_cast<unsigned char>(linha.marca[1]) < 0x80);
            exige(!candidato.isEleito() || asterisco, "eleito só com \"*\" no início");
            exige(candidato.isEleito() || !soAsterisco, "\"*\" sozinho como caractere é eleito");
            indiceDoCandidato[&candidato] = i;
            tvotos = soma(tvotos, candidato.getVotos());
            votosDasLinhas = soma(votosDasLinhas, linha.votos);
        }
        exige(tvotos == votosDasLinhas, "tvotos é a soma dos votos das linhas");
    }

    void confereLigacoes() {
        std::unordered_set<const Coligacao*> coligacoesListadas;
        for (const Coligacao* coligacao : coligacoes) {
            exige(coligacoesListadas.insert(coligacao).second, "cada coligação listada uma vez");
        }
        std::unordered_set<const Partido*> partidosListados;
        for (const Partido* partido : partidos) {
            exige(partidosListados.insert(partido).second, "cada partido listado uma vez");
            exige(coligacoesListadas.contains(partido->getColigacao()),
                  "todo partido tem uma coligação da lista");
            for (const Candidato* candidato : partido->getCandidato()) {
                const auto indice = indiceDoCandidato.find(candidato);
                exige(indice != indiceDoCandidato.end(), "os candidatos dos partidos são da lista");
                exige(equivalentes(partido->getNome(), previsao.candidatos[indice->second].partido),
                      "o partido de um candidato tem o nome do campo 3");
                // The candidate keeps the last party of its name.
                partidoDe[candidato] = partido;
            }
        }
        for (const Coligacao* coligacao : coligacoes) {
            for (const Partido* membro : coligacao->getPartido()) {
                exige(partidosListados.contains(membro), "os membros das coligações são da lista");
                exige(membro->getColigacao() == coligacao, "o membro aponta para a coligação");
            }
        }
        for (const Candidato* candidato : candidatos) {
            exige(partidoDe.contains(candidato), "todo candidato tem partido");
        }
        confereComALigacaoPrevista();
    }

    // Every party, coalition and link where the linking of the lines puts it: a coalition's
    // members, names and order, come from the coalition's text of the line that made it.
    void confereComALigacaoPrevista() {
        const Ligacoes prevista = ligacoesDe(previsao.candidatos);
        std::unordered_map<const Coligacao*, std::size_t> indiceDaColigacao;
        for (std::size_t c = 0; c < coligacoes.size(); ++c) indiceDaColigacao[coligacoes[c]] = c;
        exige(partidos.size() == prevista.nomes.size(), "os partidos que as linhas trazem");
        for (std::size_t k = 0; k < partidos.size(); ++k) {
            const Partido& partido = *partidos[k];
            indiceDoPartido[&partido] = k;
            exige(partido.getNome() == prevista.nomes[k], "o partido tem o nome como escrito");
            exige(indiceDaColigacao.at(partido.getColigacao()) == prevista.coligacaoDe[k],
                  "o partido é da coligação da linha que o fez");
            std::vector<std::size_t> seus;
            for (const Candidato* candidato : partido.getCandidato()) {
                seus.push_back(indiceDoCandidato.at(candidato));
            }
            exige(seus == prevista.candidatosDe[k], "o partido tem os candidatos do seu nome");
        }
        exige(coligacoes.size() == prevista.membros.size(), "as coligações que as linhas trazem");
        for (std::size_t c = 0; c < coligacoes.size(); ++c) {
            std::vector<std::size_t> membros;
            std::vector<std::string_view> nomes;
            for (const Partido* membro : coligacoes[c]->getPartido()) {
                membros.push_back(indiceDoPartido.at(membro));
                nomes.push_back(prevista.nomes[membros.back()]);
            }
            exige(membros == prevista.membros[c],
                  "a coligação tem os membros do seu texto, na ordem dele");
            nomesDe[coligacoes[c]] = juntos(nomes);
        }
        for (std::size_t i = 0; i < candidatos.size(); ++i) {
            exige(candidatos[i]->partidoLigado() == partidos[prevista.partidoDe[i]],
                  "o candidato fica com o último partido do seu nome");
        }
    }

    void confereRelatorios() {
        std::vector<Candidato*> ranking = candidatos;
        std::sort(ranking.begin(), ranking.end(), [](const Candidato* a, const Candidato* b) {
            return a->getVotos() > b->getVotos();
        });
        for (std::size_t i = 0; i < ranking.size(); ++i) {
            ranking[i]->setPosicao(static_cast<std::int64_t>(i) + 1);
        }
        for (const Candidato* candidato : candidatos) {
            const Partido& partido = *partidoDe.at(candidato);
            const Coligacao& coligacao = *partido.getColigacao();
            const std::string linha = candidato->imprimeCandidato();
            confereTexto(linha);
            exige(linha == std::string(candidato->getNome()) + " (" +
                               std::string(partido.getNome()) + ", " +
                               decimal(candidato->getVotos()) + " votos) - Coligação " +
                               (coligacao.getPartido().size() < 2 ? std::string()
                                                                  : nomesDe.at(&coligacao)),
                  "a linha do candidato nomeia seu partido e a coligação dele");
            // The comparison reports match candidates by the canonical form of their names.
            const std::string forma = formaCanonica(candidato->getNome());
            exige(!foraDoUtf8(forma) && equivalentes(forma, candidato->getNome()),
                  "a forma canônica do nome é UTF-8 e equivalente a ele");
            exige(candidato->getPosicao() >= 1 &&
                      candidato->getPosicao() <= static_cast<std::int64_t>(candidatos.size()),
                  "a posição está no ranking");
        }

        for (const Partido* partido : partidos) {
            exige(partido->qtdCandidatosEleitos() == eleitosDe.at(partido), "eleitos do partido");
            exige(partido->votacaoNominal() == figuras(*votosDe.at(partido), eleitosDe.at(partido)),
                  "figuras do partido");
        }
        for (const Coligacao* coligacao : coligacoes) {
            std::int64_t votos = 0;
            std::int64_t eleitos = 0;
            for (const Partido* membro : coligacao->getPartido()) {
                votos += *votosDe.at(membro);
                eleitos += eleitosDe.at(membro);
            }
            const std::string texto = coligacao->imprimeColigacao();
            confereTexto(texto);
            exige(texto == "Coligacao: " + nomesDe.at(coligacao) + ", " + figuras(votos, eleitos),
                  "as figuras da coligação são as somas das dos seus partidos");
        }
    }

    // Each party's votes and elected, summed from its candidates in list order.
    void somaDosPartidos() {
        for (const Partido* partido : partidos) {
            std::optional<std::int64_t> votos = 0;
            std::int64_t eleitos = 0;
            for (const Candidato* candidato : partido->getCandidato()) {
                votos = soma(votos, candidato->getVotos());
                if (candidato->isEleito()) ++eleitos;
            }
            votosDe[partido] = votos;
            eleitosDe[partido] = eleitos;
        }
    }

    // The first sum that leaves the range as the summaries work them out: each coalition's, a
    // member's own before it, in list order, then each party's; named as the messages name them.
    std::optional<std::string> primeiraSomaForaDoIntervalo() const {
        const auto doPartido = [](const Partido& partido) {
            return "a soma dos votos do partido \"" + escapaControles(partido.getNome()) + "\"";
        };
        for (const Coligacao* coligacao : coligacoes) {
            std::optional<std::int64_t> votos = 0;
            for (const Partido* membro : coligacao->getPartido()) {
                const std::optional<std::int64_t>& doMembro = votosDe.at(membro);
                if (!doMembro) return doPartido(*membro);
                votos = soma(votos, *doMembro);
                if (!votos) {
                    return "a soma dos votos da coligação \"" +
                           escapaControles(nomesDe.at(coligacao)) + "\"";
                }
            }
        }
        for (const Partido* partido : partidos) {
            if (!votosDe.at(partido)) return doPartido(*partido);
        }
        return std::nullopt;
    }

    const std::vector<Candidato*>& candidatos;
    const std::vector<Partido*>& partidos;
    const std::vector<Coligacao*>& coligacoes;
    const Previsao& previsao;
    std::unordered_map<const Candidato*, std::size_t> indiceDoCandidato;
    std::unordered_map<const Candidato*, const Partido*> partidoDe;
    std::unordered_map<const Partido*, std::size_t> indiceDoPartido;
    // The names of each coalition joined, from the names the lines give its members.
    std::unordered_map<const Coligacao*, std::string> nomesDe;
    std::unordered_map<const Partido*, std::optional<std::int64_t>> votosDe;
    std::unordered_map<const Partido*, std::int64_t> eleitosDe;
};

// The content as a file in memory, which the loader may read or map as one on disk.
Descritor arquivoCom(std::string_view conteudo) {
    Descritor arquivo(::memfd_create(nomeDoArquivo.data(), MFD_CLOEXEC));
    exige(arquivo.aberto(), "o arquivo na memória abre");
    while (!conteudo.empty()) {
        const ssize_t escritos = ::write(arquivo.get(), conteudo.data(), conteudo.size());
        exige(escritos > 0, "o arquivo na memória recebe o conteúdo");
        conteudo.remove_prefix(static_cast<std::size_t>(escritos));
    }
    exige(::lseek(arquivo.get(), 0, SEEK_SET) == 0, "o arquivo na memória volta ao início");
    return arquivo;
}

// How the content reaches the loader: held whole, read from a file in blocks, or mapped.
enum class Via { inteiro, emBlocos, mapeado };

void experimenta(const std::string& conteudo, Via via) {
    const Previsao previsao = preve(conteudo);
    std::vector<Candidato*> listaCandidatos;
    std::vector<Partido*> listaPartidos;
    std::vector<Coligacao*> listaColigacoes;
    const Descritor arquivo = via == Via::inteiro ? Descritor() : arquivoCom(conteudo);
    // Blocks of a size the input sets, so that their ends fall anywhere in a line.
    const std::size_t bloco =
        std::size_t{1} +
        (conteudo.empty() ? 0U : static_cast<unsigned char>(conteudo.back()) % 64U);
    std::optional<Leitura> carregada;
    if (via == Via::inteiro) {
        carregada.emplace(nomeDoArquivo, conteudo, listaCandidatos, listaPartidos, listaColigacoes);
    } else {
        carregada.emplace(nomeDoArquivo, arquivo.get(), bloco, listaCandidatos, listaPartidos,
                          listaColigacoes,
                          via == Via::mapeado ? Leitura::Modo::mapeado : Leitura::Modo::emBlocos);
    }
    const Leitura& leitura = *carregada;
    const std::optional<Recusa>& recusa = leitura.getRecusa();
    if (recusa) {
        exige(recusa->arquivo == nomeDoArquivo, "a recusa nomeia o arquivo");
        confereMensagem(recusa->motivo);
        if (recusa->linha != 0) {
            confereRecusa(*recusa, previsao);
            return;
        }
    }
    Conferencia(listaCandidatos, listaPartidos, listaColigacoes, previsao).confere(recusa);
}

}  // namespace
}  // namespace apurix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string conteudo(reinterpret_cast<const char*>(dados), tamanho);
    for (const auto via : {apurix::Via::inteiro, apurix::Via::emBlocos, apurix::Via::mapeado}) {
        apurix::experimenta(conteudo, via);
    }
    return 0;
}
