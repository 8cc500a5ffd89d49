// Tests of the warnings about what changes the sums: each kind where it is and where it is not,
// on the fields as unquoted, the count of the further lines that have it, and their order.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "loader/AvisosDoArquivo.hpp"
#include "loader/Leitura.hpp"
#include "loader/LinhaDeCandidato.hpp"
#include "loader/Mensagens.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// What standard error gets of the warnings about the content, loaded as the file cidade.csv.
std::string avisosDe(const std::string& conteudo) {
    std::vector<Candidato*> candidatos;
    std::vector<Partido*> partidos;
    std::vector<Coligacao*> coligacoes;
    const Leitura leitura("cidade.csv", conteudo, candidatos, partidos, coligacoes);
    testing::internal::CaptureStderr();
    leitura.escreveAvisos();
    return testing::internal::GetCapturedStderr();
}

// A warning about line `linha` of cidade.csv, as standard error gets it.
std::string aviso(int linha, std::string_view texto) {
    return "apurix: cidade.csv:" + std::to_string(linha) + ": aviso: " + std::string(texto) + "\n";
}

// The texts of the warnings, around what they quote; quoting itself is the messages' own.
std::string pontos(std::string_view campo, std::string_view lido) {
    return "os pontos do campo de votos não separam milhares, e " + mensagens::citacao(campo) +
           " foi lido como " + std::string(lido) +
           ", pois o programa tira todos os pontos desse campo; escreva os votos como números "
           "inteiros, sem casas decimais, com ou sem pontos entre os milhares (1512 ou 1.512)";
}

std::string nenhumEleito(std::string_view primeiroCampo) {
    return "nenhum candidato está marcado como eleito, e por isso o número de vagas é 0 e os "
           "relatórios não têm eleitos; o primeiro campo desta linha " +
           std::string(primeiroCampo);
}

const std::string marcaDoEleito =
    ", mas o que marca um eleito é um \"*\" no início desse campo: escreva o primeiro campo de "
    "cada eleito começando por \"*\" (como em \"*1\")";

std::string asterisco(std::string_view marca) {
    return "o primeiro campo, " + mensagens::citacao(marca) +
           ", tem um \"*\", mas um eleito só é marcado por um \"*\" logo no início do campo, sem "
           "espaço antes nem acento sobre ele, e por isso o candidato foi contado como não eleito; "
           "se ele foi eleito, comece o campo pelo \"*\" (como em \"*1\")";
}

std::string traco(std::string_view campo, std::string_view traco) {
    return "o campo do partido " + mensagens::citacao(campo) + " tem o traço \"" +
           std::string(traco) +
           "\", que não é o hífen \"-\", e o programa o leu como parte de um nome; só \" - \" "
           "(espaço, hífen, espaço) separa o partido da coligação, e só \" / \" separa os partidos "
           "da coligação: troque o traço pelo separador certo";
}

std::string barra(std::string_view coligacao, std::string_view membro) {
    return "a coligação " + mensagens::citacao(coligacao) +
           " tem uma barra que não separa partidos, e " + mensagens::citacao(membro) +
           " foi lido como o nome de um partido só; os partidos de uma coligação se separam por "
           "\" / \" (espaço, barra, espaço): ponha um espaço de cada lado da barra";
}

std::string parecidos(std::string_view nome, std::string_view anterior, int linha) {
    return "o partido " + mensagens::citacao(nome) + " e o partido " +
           mensagens::citacao(anterior) + " da linha " + std::to_string(linha) +
           " diferem só em maiúsculas e minúsculas, espaços ou caracteres invisíveis, e foram "
           "contados como dois partidos, cada um com seus votos; escreva o nome do partido do "
           "mesmo jeito em todas as linhas";
}

std::string emMais(std::string_view linhas) {
    return "; isso acontece nesta linha e em mais " + std::string(linhas);
}

TEST(Avisos, PontosQueNaoSeparamMilhares) {
    struct Caso {
        std::string_view votos;
        std::string_view lido;  // empty where the dots group thousands
    };
    const Caso casos[] = {
        {"1.512", ""},
        {"12.345.678", ""},
        {"+1.512", ""},
        {"-1.512", ""},
        {"0.512", ""},
        {"512", ""},
        {"3412.0", "34120 votos"},
        {"1.5", "15 votos"},
        {".512", "512 votos"},
        {"1234.567", "1234567 votos"},
        {"1..512", "1512 votos"},
        {"1.51", "151 votos"},
        {"1.5120", "15120 votos"},
        {"1.512.", "1512 votos"},
        {"-1.5", "-15 votos"},
        {"-.512", "-512 votos"},
        {".0.1", "1 voto"},
        {"123.456.789.012", ""},
        {"1.234.567.890.123", ""},
        {"1234.5678", "12345678 votos"},
        {"12.34.567", "1234567 votos"},
        {"1.234.567.890.1234", "12345678901234 votos"},
    };
    // A short line is judged by its text, a longer one by the marks of its reading first.
    for (const std::string_view nome : {"Ana", "Ana Maria da Silva"}) {
        for (const Caso& caso : casos) {
            const std::string esperado =
                caso.lido.empty() ? "" : aviso(2, pontos(caso.votos, caso.lido));
            EXPECT_EQ(esperado, avisosDe("h\n*1;1;" + std::string(nome) + ";P;" +
                                         std::string(caso.votos) + "\n"))
                << "votos: " << caso.votos;
        }
    }
}

TEST(Avisos, NenhumEleitoNumArquivoComCandidatos) {
    struct Caso {
        std::string conteudo;
        std::string erro;
    };
    const Caso casos[] = {
        {"h\nEleito;1;Ana;P;5\nSuplente;2;Bia;P;6\n",
         aviso(2, nenhumEleito("é \"Eleito\"") + marcaDoEleito)},
        {"h\nELEITO (QP);1;Ana;P;5\n", aviso(2, nenhumEleito("é \"ELEITO (QP)\"") + marcaDoEleito)},
        {"h\n;;;;\nsim;1;Ana;P;5\n", aviso(3, nenhumEleito("é \"sim\"") + marcaDoEleito)},
        {"h\n;1;Ana;P;5\n", aviso(2, nenhumEleito("está vazio") + marcaDoEleito)},
        // The asterisk is there, out of place: the warning of the mark tells where it must be.
        {"h\n *1;1;Ana;P;5\n", aviso(2, nenhumEleito("é \" *1\"")) + aviso(2, asterisco(" *1"))},
        {"h\n1;1;Ana;P;5\n*2;2;Bia;P;6\n",
         aviso(2,
               "este candidato não está marcado como eleito (\"*\"), mas os dois relatórios que "
               "comparam os eleitos com os mais votados o trataram como eleito, porque tomam "
               "como eleito o primeiro candidato do arquivo (há 1 vaga); ponha os eleitos antes "
               "dos demais candidatos")},
        {"h\n*1;1;Ana;P;5\n2;2;Bia;P;6\n", ""},
        {"h\n", ""},
        {"h\n;;;;\n\n", ""},
        {"", ""},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.erro, avisosDe(caso.conteudo)) << "conteúdo: " << caso.conteudo;
    }
}

TEST(Avisos, AsteriscoQueNaoElege) {
    struct Caso {
        std::string_view marca;
        bool avisa;
    };
    const Caso casos[] = {
        {" *2", true}, {"2*", true},  {"*\u0301", true}, {"Eleito*", true}, {"1 (*)", true},
        {"*", false},  {"*2", false}, {"**", false},     {"2", false},      {"", false},
    };
    for (const std::string_view nome : {"Bia", "Bia Maria da Silva"}) {
        for (const Caso& caso : casos) {
            const std::string esperado = caso.avisa ? aviso(3, asterisco(caso.marca)) : "";
            EXPECT_EQ(esperado, avisosDe("h\n*1;1;Ana;P;5\n" + std::string(caso.marca) + ";2;" +
                                         std::string(nome) + ";P;6\n"))
                << "marca: " << caso.marca;
        }
    }
}

// A short mark is looked at as two words that overlap, a long one whole: an asterisk in every
// place of marks of every length, but the first place, where it marks the elected.
TEST(Avisos, AsteriscoEmQualquerLugarDaMarca) {
    for (std::size_t tamanho = 1; tamanho <= 24; ++tamanho) {
        std::string marca(tamanho, 'x');
        EXPECT_EQ("", avisosDe("h\n*1;1;Ana;P;5\n" + marca + ";2;Bia;P;6\n")) << marca;
        for (std::size_t k = 1; k < tamanho; ++k) {
            marca[k] = '*';
            EXPECT_EQ(aviso(3, asterisco(marca)),
                      avisosDe("h\n*1;1;Ana;P;5\n" + marca + ";2;Bia;P;6\n"))
                << marca;
            marca[k] = 'x';
        }
    }
}

TEST(Avisos, TracoQueNaoSepara) {
    struct Caso {
        std::string_view partido;
        std::string_view traco;  // empty where there is none
    };
    const Caso casos[] = {
        {"PT – PT / PV", "–"},         // an en dash, where " - " was meant
        {"PT - PT — PV", "—"},         // an em dash, where " / " was meant
        {"PL − PL / NOVO", "−"},       // a minus sign
        {"UNIÃO – UNIÃO / PP", "–"},   // beyond ASCII before the dash too
        {"REDE - REDE / PSOL–", "–"},  // at the end of the field
        // A field too long for the masks of one look, and one that a mask covers in two.
        {"PARTIDO DA SOCIAL DEMOCRACIA BRASILEIRA DE TODO O BRASIL – PSDB", "–"},
        {"PARTIDO ALFA - PARTIDO ALFA – BETA", "–"},
        {"PT - PT / PV", ""},
        {"UNIÃO", ""},
        {"PT ‐ PV", ""},  // a hyphen of its own, U+2010, which no one takes for the separator
        {"PARTIDO DA SOCIAL DEMOCRACIA BRASILEIRA DE TODO O BRASIL - PSDB", ""},
    };
    for (const Caso& caso : casos) {
        const std::string esperado =
            caso.traco.empty() ? "" : aviso(2, traco(caso.partido, caso.traco));
        EXPECT_EQ(esperado, avisosDe("h\n*1;1;Ana;" + std::string(caso.partido) + ";5\n"))
            << "partido: " << caso.partido;
    }
}

TEST(Avisos, BarraQueNaoSepara) {
    struct Caso {
        std::string_view partido;
        std::string_view coligacao;
        std::string_view membro;  // empty where every slash is in a " / "
    };
    const Caso casos[] = {
        {"PT - PT/PV", "PT/PV", "PT/PV"},
        {"PT - PT /PV", "PT /PV", "PT /PV"},
        {"PT - PT/ PV", "PT/ PV", "PT/ PV"},
        {"PT - PT / PV/PSB", "PT / PV/PSB", "PV/PSB"},
        // The second slash shares its blank with the separator before it.
        {"PT - PT / / PV", "PT / / PV", "/ PV"},
        {"PT - PT / PV /", "PT / PV /", "PV /"},
        {"PT - /PT", "/PT", "/PT"},
        {"PT - PT / PV - A/B", "PT / PV", ""},  // after a second " - ", nothing is read
        // Past sixteen bytes, and in a field too long for the masks of one look.
        {"PARTIDO ALFA - PARTIDO A / PARTIDO B/C", "PARTIDO A / PARTIDO B/C", "PARTIDO B/C"},
        {"PARTIDO DA SOCIAL DEMOCRACIA BRASILEIRA DE TODO O BRASIL - PSDB / PT/PV", "PSDB / PT/PV",
         "PT/PV"},
        {"PT - PT / PV", "PT / PV", ""},
        {"PT -  / PT", " / PT", ""},
        {"PARTIDO ALFA - PARTIDO A / PARTIDO B / C", "PARTIDO A / PARTIDO B / C", ""},
        {"PARTIDO DA SOCIAL DEMOCRACIA BRASILEIRA DE TODO O BRASIL - PSDB / PT / PV",
         "PSDB / PT / PV", ""},
        {"PT/PV", "", ""},  // a party alone: the slash is part of its name
    };
    for (const Caso& caso : casos) {
        const std::string esperado =
            caso.membro.empty() ? "" : aviso(2, barra(caso.coligacao, caso.membro));
        EXPECT_EQ(esperado, avisosDe("h\n*1;1;Ana;" + std::string(caso.partido) + ";5\n"))
            << "partido: " << caso.partido;
    }
    // The line of a party already made is judged too, though its coalition text is not read.
    EXPECT_EQ(aviso(3, barra("PT/PV", "PT/PV")),
              avisosDe("h\n*1;1;Ana;PT - PT / PV;5\n2;2;Bia;PT - PT/PV;6\n"));
}

TEST(Avisos, PartidosParecidos) {
    const std::string decomposto = "UNIA\u0303O";
    // Lines 3 to 22, forty other parties, before the second spelling comes; and 3,000 more,
    // which fill every group of folds that the parties are compared in.
    const auto outrosPartidos = [](int linhas) {
        std::string texto;
        for (int k = 0; k < linhas; ++k) {
            const std::string n = std::to_string(k);
            texto += n + ";" + n + ";Eva;A" + n + " - A" + n + " / B" + n + ";1\n";
        }
        return texto;
    };
    const std::string outros = outrosPartidos(20);
    const std::string muitos = outrosPartidos(1500);
    struct Caso {
        std::string linhas;  // after the header and a first candidate of MDB
        std::string erro;
    };
    const Caso casos[] = {
        {"2;2;Bia;MDB ;6\n", aviso(3, parecidos("MDB ", "MDB", 2))},
        {"2;2;Bia;mdb;6\n", aviso(3, parecidos("mdb", "MDB", 2))},
        {"2;2;Bia; MDB\t;6\n", aviso(3, parecidos(" MDB\t", "MDB", 2))},
        {"2;2;Bia;M\u200BDB;6\n", aviso(3, parecidos("M\u200BDB", "MDB", 2))},
        {"2;2;Bia;MDB\u00A0;6\n", aviso(3, parecidos("MDB\u00A0", "MDB", 2))},
        // A partner is a party made too.
        {"2;2;Bia;PT - PT / mdb;6\n", aviso(3, parecidos("mdb", "MDB", 2))},
        {"2;2;Bia;Straße;6\n3;3;Caio;STRASSE;7\n", aviso(4, parecidos("STRASSE", "Straße", 3))},
        {"2;2;Bia;UNIÃO;6\n3;3;Caio;" + decomposto + ";7\n", ""},
        // The same name made twice, as the partner of two coalitions, is not two spellings.
        {"2;2;Bia;P - P / Q;6\n3;3;Caio;R - R / Q;7\n", ""},
        {"2;2;Bia;MDB;6\n", ""},
        {outros + "23;23;Bia;mdb;6\n", aviso(23, parecidos("mdb", "MDB", 2))},
        {outros + "23;23;Bia;C - C / b7;6\n", aviso(23, parecidos("b7", "B7", 10))},
        {muitos + "1503;1503;Bia;mdb;6\n", aviso(1503, parecidos("mdb", "MDB", 2))},
        {"2;2;Bia;Straße;6\n" + muitos + "1504;1504;Caio;STRASSE;7\n",
         aviso(1504, parecidos("STRASSE", "Straße", 3))},
        {"2;2;Bia;Straße;6\n" + muitos + "1504;1504;Caio;Straße;7\n", ""},
        {"2;2;Bia;MDBB;6\n3;3;Caio;MD B;7\n", ""},
        // Every later party of the fold is counted once another spelling has come, also one
        // spelt as the first; a line that makes two counts once.
        {"2;2;Bia;MDB ;6\n3;3;Caio;A - A / MDB;7\n4;4;Duda;B - B / mdb / Mdb;8\n",
         aviso(3, parecidos("MDB ", "MDB", 2) + emMais("2 linhas"))},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.erro, avisosDe("h\n*1;1;Ana;MDB;5\n" + caso.linhas)) << caso.linhas;
    }
}

TEST(Avisos, ContamAsOutrasLinhasQueOsTem) {
    const auto linhas = [](int quantas, std::string_view linha) {
        std::string texto;
        for (int k = 0; k < quantas; ++k) texto += linha;
        return texto;
    };
    EXPECT_EQ(aviso(2, pontos("1.5", "15 votos") + emMais("1 linha")),
              avisosDe("h\n" + linhas(2, "*1;1;Ana;P;1.5\n")));
    EXPECT_EQ(aviso(3, asterisco("2*") + emMais("2 linhas")),
              avisosDe("h\n*1;1;Ana;P;5\n" + linhas(3, "2*;2;Bia;P;6\n")));
    // Digits grouped as Brazilians write them.
    EXPECT_EQ(aviso(2, barra("P/Q", "P/Q") + emMais("3.201 linhas")),
              avisosDe("h\n" + linhas(3202, "*1;1;Ana;P - P/Q;5\n")));
}

TEST(Avisos, SaemNaOrdemDasLinhasENumaLinhaNaOrdemDosTipos) {
    EXPECT_EQ(aviso(1,
                    "esta linha parece uma linha de candidato, mas foi tomada como o cabeçalho e "
                    "não foi contada; se o arquivo não tem cabeçalho, acrescente um antes dela") +
                  aviso(2,
                        "este candidato não está marcado como eleito (\"*\"), mas os dois "
                        "relatórios que comparam os eleitos com os mais votados o trataram como "
                        "eleito, porque tomam como eleito o primeiro candidato do arquivo (há 1 "
                        "vaga); ponha os eleitos antes dos demais candidatos") +
                  aviso(2, pontos("3412.0", "34120 votos")) + aviso(2, asterisco(" *2")) +
                  aviso(2, traco("PT – X - PT/PV", "–")) + aviso(2, barra("PT/PV", "PT/PV")) +
                  aviso(4, parecidos("MDB ", "MDB", 3)),
              avisosDe("*1;1;Ana;MDB;5\n *2;2;Bia;PT – X - PT/PV;3412.0\n*3;3;Caio;MDB;7\n"
                       "4;4;Duda;MDB ;1\n"));
    // The warning of a file without elected stands at its first candidate line, among the
    // others of that line.
    EXPECT_EQ(aviso(2, pontos("1.5", "15 votos")) + aviso(2, nenhumEleito("é \" *2\"")) +
                  aviso(2, asterisco(" *2") + emMais("1 linha")) + aviso(3, barra("A/B", "A/B")),
              avisosDe("h\n *2;2;Bia;P;1.5\n*\u0301;3;Caio;A - A/B;7\n"));
}

TEST(Avisos, JulgamOCampoSemAspas) {
    EXPECT_EQ(aviso(3, pontos("3412.0", "34120 votos")) + aviso(3, asterisco(" *2")) +
                  aviso(3, traco("PT - PT – \"V\"/X", "–")) +
                  aviso(3, barra("PT – \"V\"/X", "PT – \"V\"/X")),
              avisosDe("h\n*1;1;Ana;P;5\n\" *2\";2;Bia;\"PT - PT – \"\"V\"\"/X\";\"3412.0\"\n"));
    EXPECT_EQ("", avisosDe("h\n\"*1\";1;Ana;\"PT - PT / PV\";\"1.512\"\n"));
}

// --- The looks at the party field, against the rules they implement ---

// The kinds of warning of one candidate with those fields, as `entrega` gives them.
std::vector<std::string> tiposDeAviso(const LinhaDeCandidato& campos) {
    AvisosDoArquivo avisos;
    avisos.candidato(2, campos);
    std::vector<std::string> escritos;
    avisos.entrega("x.csv", escritos);
    std::vector<std::string> tipos;
    for (const std::string& escrito : escritos) {
        tipos.push_back(escrito.find("o traço") != std::string::npos ? "traço" : "barra");
    }
    return tipos;
}

// The kinds of warning of one elected candidate whose party field is `campo`, with its coalition
// text from `inicioDaColigacao` on when there is one, judged by the exact looks alone; and, when
// a line's reading splits the field so, the same from the marks of that reading.
std::vector<std::string> avisosDoCampo(std::string_view campo,
                                       std::optional<std::size_t> inicioDaColigacao) {
    LinhaDeCandidato campos;
    campos.eleito = true;
    campos.campoDoPartido = campo;
    if (inicioDaColigacao) campos.textoDaColigacao = campo.substr(*inicioDaColigacao);
    const std::vector<std::string> tipos = tiposDeAviso(campos);

    const std::string linha = "*1;2;Nome Longo Bastante;" + std::string(campo) + ";3";
    LinhaDeCandidato lidos;
    std::string motivo;
    if (leLinhaDeCandidato(linha, lidos, motivo) == ResultadoDaLinha::candidato &&
        lidos.textoDaColigacao == campos.textoDaColigacao) {
        EXPECT_EQ(tipos, tiposDeAviso(lidos)) << "linha: \"" << linha << "\"";
    }
    return tipos;
}

// Texts made of the pieces given: all of them up to `todosAte` pieces, then, for each longer
// length up to past a few loads of sixteen bytes, some at random (always the same), where the
// rare pieces stand seldom, so that long texts without them are many too.
std::vector<std::string> textos(std::vector<std::string_view> comuns,
                                const std::vector<std::string_view>& raras, std::size_t todosAte) {
    std::vector<std::string> feitos{""};
    std::vector<std::string_view> todas = comuns;
    todas.insert(todas.end(), raras.begin(), raras.end());
    for (std::size_t inicio = 0, tamanho = 1; tamanho <= todosAte; ++tamanho) {
        const std::size_t fim = feitos.size();
        for (std::size_t k = inicio; k < fim; ++k) {
            for (std::string_view peca : todas) feitos.push_back(feitos[k] + std::string(peca));
        }
        inicio = fim;
    }
    std::minstd_rand sorteio(20);
    for (std::size_t tamanho = todosAte + 1; tamanho <= 70; ++tamanho) {
        for (int vez = 0; vez < 60; ++vez) {
            std::string texto;
            for (std::size_t k = 0; k < tamanho; ++k) {
                const auto sorte = static_cast<std::size_t>(sorteio());
                texto += sorte % 40 == 0 ? raras[sorte / 40 % raras.size()]
                                         : comuns[sorte / 40 % comuns.size()];
            }
            feitos.push_back(texto);
        }
    }
    return feitos;
}

TEST(AvisosDoArquivo, BarraForaDosSeparadoresComoOCorteAcha) {
    std::vector<std::string_view> membros;
    for (const std::string& coligacao : textos({"A", " / ", " "}, {"/"}, 8)) {
        corta(coligacao, " / ", membros);
        bool comBarra = false;
        for (std::string_view membro : membros) {
            comBarra = comBarra || membro.find('/') != std::string_view::npos;
        }
        // Behind a party name, as in a field, so that the field is longer than its coalition.
        const std::string campo = "PT/ - " + coligacao;
        EXPECT_EQ(comBarra ? std::vector<std::string>{"barra"} : std::vector<std::string>{},
                  avisosDoCampo(campo, 6))
            << "coligação: \"" << coligacao << "\"";
    }
}

TEST(AvisosDoArquivo, TracoEmQualquerLugarDoCampo) {
    for (const std::string& campo : textos({"A", " ", "é", "‐"}, {"–", "—", "−"}, 4)) {
        const bool comTraco = campo.find("–") != std::string::npos ||
                              campo.find("—") != std::string::npos ||
                              campo.find("−") != std::string::npos;
        const std::vector<std::string> esperado =
            comTraco ? std::vector<std::string>{"traço"} : std::vector<std::string>{};
        EXPECT_EQ(esperado, avisosDoCampo(campo, std::nullopt)) << "campo: \"" << campo << "\"";
        EXPECT_EQ(esperado, avisosDoCampo(campo, campo.size())) << "campo: \"" << campo << "\"";
    }
}

}  // namespace
}  // namespace apurix
