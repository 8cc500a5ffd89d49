// Tests of the fields of one candidate line, read on their own, with no file around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "loader/LinhaDeCandidato.hpp"
#include "loader/Mensagens.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// The ways a line is written, bit k for its field k between quotes: as it is, with the five
// fields that are read quoted, with fields 1 and 3 alone quoted, so that plain fields after a
// quoted one are found again, and with the party field or the votes alone quoted, whose quote
// in a long line is the first past its first 64 bytes.
constexpr unsigned escritas[] = {0, 0b11111, 0b01010, 0b01000, 0b10000};

// The line, whose fields hold no ";" and none starts with a quote, written again with the fields
// among its first five that `entreAspas` names between quotes and their quotes doubled.
std::string escrita(std::string_view linha, unsigned entreAspas) {
    // The line is cut at ";" and joined again below, so the number of fields stays the same and
    // only their spelling changes.
    std::vector<std::string_view> campos;
    corta(linha, ";", campos);
    std::string texto;
    for (std::size_t k = 0; k < campos.size(); ++k) {
        if (k > 0) texto += ';';
        // The shift binds tighter than the &, so this tests bit k: with 0b01010 the fields k = 1
        // and k = 3 go between quotes. Testing k >= 5 first copies later fields as they are and
        // keeps the shift below the width of unsigned on a line of many fields.
        if (k >= 5 || (entreAspas >> k & 1) == 0) {
            texto += campos[k];
            continue;
        }
        texto += '"';
        // Each inner quote is written twice, so that a reader can tell it from the closing one:
        // Ana "Bia" becomes "Ana ""Bia""".
        for (const char c : campos[k]) {
            texto += c;
            if (c == '"') texto += '"';
        }
        texto += '"';
    }
    return texto;
}

// Each line goes to the reader as it stands, and the expected values show the rules: the mark
// counts only at the start of the first field ("*1" and "* ", not "1*"), the number may carry a
// sign or leading zeros ("045" is 45), blanks around a name are kept, and dots in the votes are
// dropped wherever they stand ("1.2.3" is 123).
TEST(LinhaDeCandidato, LeOsCincoPrimeirosCampos) {
    struct Caso {
        std::string_view linha;
        bool eleito;
        std::int64_t numero;
        std::string_view nome;
        std::string_view partido;
        // No value means that the party field has no " - "; an empty text means that nothing
        // follows the separator. "GAMA" gives the first, "A - " the second.
        std::optional<std::string_view> coligacao;
        std::int64_t votos;
    };
    const Caso casos[] = {
        {"*1;45;Nome Um;ALFA - ALFA / BETA;512", true, 45, "Nome Um", "ALFA", "ALFA / BETA", 512},
        {"3;70;Nome Tres;GAMA;101;0,5%", false, 70, "Nome Tres", "GAMA", std::nullopt, 101},
        {";+7;;;1.2.3", false, 7, "", "", std::nullopt, 123},
        {"* ;-7; Ana ;A - B - C;9.87", true, -7, " Ana ", "A", "B", 987},
        {"1*;045;Bia;A - ;0", false, 45, "Bia", "A", "", 0},
        // More hyphens than the scan keeps in place: the separators are looked for again.
        {"x;1;a-b-c-d-e;P-Q - R-S-T - U;5", false, 1, "a-b-c-d-e", "P-Q", "R-S-T", 5},
        {"*\u0301;1;N;P;1", false, 1, "N", "P", std::nullopt, 1},
    };
    for (const Caso& caso : casos) {
        // Both outputs are made anew for each case, so a value left by the line before cannot make
        // a comparison pass.
        LinhaDeCandidato campos;
        std::string motivo;
        // An ASSERT leaves the whole test at the first refused line, since the fields compared
        // below mean something only after the result candidato. The motive is printed to tell why
        // the line was refused.
        ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(caso.linha, campos, motivo))
            << caso.linha << ": " << motivo;
        EXPECT_EQ(caso.eleito, campos.eleito) << caso.linha;
        EXPECT_EQ(caso.numero, campos.numero) << caso.linha;
        EXPECT_EQ(caso.nome, campos.nome) << caso.linha;
        EXPECT_EQ(caso.partido, campos.nomeDoPartido) << caso.linha;
        EXPECT_EQ(caso.coligacao, campos.textoDaColigacao) << caso.linha;
        EXPECT_EQ(caso.votos, campos.votos) << caso.linha;
    }
}

// The fields and the party's split are read alike however the line quotes its fields.
TEST(LinhaDeCandidato, CamposIguaisComOuSemAspas) {
    // The number and the mark are left out here; the cases are about the name, the split of the
    // party field and the votes.
    struct Caso {
        std::string_view linha;  // as written without quotes
        std::string_view nome;
        std::string_view partido;
        std::optional<std::string_view> coligacao;
        std::int64_t votos;
    };
    // The party ends at the first " - " and the coalition at the next one, looked for after the
    // first has ended. In "A - - - B" the first separator leaves "- - B", whose own " - " starts
    // after its first hyphen, so the coalition is "-". In "A - - B" what is left is "- B", where
    // no blank comes before the hyphen, so it is kept whole.
    const Caso casos[] = {
        {"*1;45;Nome Um;ALFA - ALFA / BETA;512", "Nome Um", "ALFA", "ALFA / BETA", 512},
        {"3;70;Nome Tres;GAMA;101;0,5%", "Nome Tres", "GAMA", std::nullopt, 101},
        // What follows a second " - " is not part of the coalition.
        {"* ;-7; Ana ;A - B - C;9.87", " Ana ", "A", "B", 987},
        {"x;1;N;A - B / C - D - E;5", "N", "A", "B / C", 5},
        // A separator shares no blank with the one before it.
        {"x;1;N;A - - B;5", "N", "A", "- B", 5},
        {"x;1;N;A - - - B;5", "N", "A", "-", 5},
        {"x;1;N;A -- B - C;5", "N", "A -- B", "C", 5},
        {"x;1;N;A - ;5", "N", "A", "", 5},
        {"x;1;N; - B;5", "N", "", "B", 5},
        {"x;1;N;P-Q - R-S-T - U;5", "N", "P-Q", "R-S-T", 5},
        {"x;1;Ana \"Bia\";A \"B\" - C;2", "Ana \"Bia\"", "A \"B\"", "C", 2},
    };
    for (const Caso& caso : casos) {
        // One expected row serves all the spellings. With 0b01010 the last case becomes x;"1";Ana
        // "Bia";"A ""B"" - C";2, so the party has to be undoubled before it is compared, while the
        // quotes inside the plain name stay as they are.
        for (const unsigned forma : escritas) {
            const std::string linha = escrita(caso.linha, forma);
            LinhaDeCandidato campos;
            std::string motivo;
            ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(linha, campos, motivo))
                << linha << ": " << motivo;
            EXPECT_EQ(caso.nome, campos.nome) << linha;
            EXPECT_EQ(caso.partido, campos.nomeDoPartido) << linha;
            EXPECT_EQ(caso.coligacao, campos.textoDaColigacao) << linha;
            EXPECT_EQ(caso.votos, campos.votos) << linha;
        }
    }
    // Lines of empty fields give semDados whatever their number of fields: ";;" has only three,
    // yet it is not refused for having too few. An empty field written as "" counts as empty too.
    for (const std::string_view vazia : {";;;;", ";;;;;;;", ";;"}) {
        for (const unsigned forma : escritas) {
            const std::string linha = escrita(vazia, forma);
            LinhaDeCandidato campos;
            std::string motivo;
            EXPECT_EQ(ResultadoDaLinha::semDados, leLinhaDeCandidato(linha, campos, motivo))
                << linha << ": " << motivo;
        }
    }
}

// The motive must not depend on the quoting either: a field is shown in the message by its
// content, without the quotes that enclosed it. Only the message for too few fields changes with
// the spelling, because it shows the line itself.
TEST(LinhaDeCandidato, RecusaIgualComOuSemAspas) {
    const std::string_view hifen =
        "o campo do partido tem \"-\", mas não \" - \" (espaço, hífen, espaço), que separa o "
        "partido da coligação: ";
    struct Caso {
        std::string_view linha;  // as written without quotes
        std::string motivo;      // empty for too few fields, whose message quotes the line
        std::size_t campos = 0;  // the fields of a line with too few
    };
    // In ";;;;;x" the sixth field holds data, so the line is not one without data and is refused
    // for its empty number. A lone blank is likewise data, in a line of one field.
    const Caso casos[] = {
        {";;;;;x", "o número do candidato não é um número inteiro: \"\""},
        {"1;2;Ana;ALFA-BETA;3", std::string(hifen) + "\"ALFA-BETA\""},
        {"1;2;Ana;A -B;3", std::string(hifen) + "\"A -B\""},
        {"1;4a5;Ana;P;3", "o número do candidato não é um número inteiro: \"4a5\""},
        {"1;1;Ana;P;1,5", "o campo de votos não é um número inteiro: \"1,5\""},
        {"1;2;Ana;P", "", 4},
        {" ", "", 1},
    };
    for (const Caso& caso : casos) {
        for (const unsigned forma : escritas) {
            const std::string linha = escrita(caso.linha, forma);
            LinhaDeCandidato campos;
            std::string motivo;
            // EXPECT, unlike ASSERT, lets the remaining cases and spellings run after a failure.
            EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(linha, campos, motivo))
                << linha;
            // A count of 0 selects the fixed text. Otherwise the message is built from the line as
            // just written: for "1;2;Ana;P" with all fields quoted it must show "1";"2";"Ana";"P",
            // which no fixed text in the table could match in all three spellings.
            EXPECT_EQ(caso.campos == 0 ? caso.motivo : mensagens::poucosCampos(linha, caso.campos),
                      motivo)
                << linha;
        }
    }
}

// The party fields of every length to past 64 bytes, made of the bytes the split looks at, in
// lines short and long around them, split as the plain rule says: the party's name up to the
// first " - ", the coalition's text after it up to the next " - " that shares no blank with it,
// and a refusal for a hyphen without one.
TEST(LinhaDeCandidato, PartidoSeparadoComoARegraSimples) {
    const std::string_view pecas[] = {"A", " ", "-", " - ", "/", "é"};
    std::minstd_rand sorteio(7);
    for (std::size_t tamanho = 0; tamanho <= 80; ++tamanho) {
        for (int vez = 0; vez < 40; ++vez) {
            std::string campo;
            while (campo.size() < tamanho) campo += pecas[sorteio() % std::size(pecas)];
            const std::size_t separador = campo.find(" - ");
            const std::size_t fim = separador == std::string::npos
                                        ? campo.size()
                                        : std::min(campo.find(" - ", separador + 3), campo.size());
            for (const std::string_view nome : {"", "Nome"}) {
                for (const std::string_view depois : {"", ";x;y;z"}) {
                    for (const unsigned forma : escritas) {
                        const std::string linha = escrita(
                            "1;2;" + std::string(nome) + ";" + campo + ";3" + std::string(depois),
                            forma);
                        LinhaDeCandidato campos;
                        std::string motivo;
                        const ResultadoDaLinha lida = leLinhaDeCandidato(linha, campos, motivo);
                        if (separador == std::string::npos &&
                            campo.find('-') != std::string::npos) {
                            EXPECT_EQ(ResultadoDaLinha::recusada, lida) << linha;
                            continue;
                        }
                        ASSERT_EQ(ResultadoDaLinha::candidato, lida) << linha << ": " << motivo;
                        if (separador == std::string::npos) {
                            EXPECT_EQ(campo, campos.nomeDoPartido) << linha;
                            EXPECT_EQ(std::nullopt, campos.textoDaColigacao) << linha;
                            continue;
                        }
                        EXPECT_EQ(campo.substr(0, separador), campos.nomeDoPartido) << linha;
                        EXPECT_EQ(campo.substr(separador + 3, fim - separador - 3),
                                  campos.textoDaColigacao)
                            << linha;
                    }
                }
            }
        }
    }
}

// The scan reads a line 64 bytes at a time: fields and separators are put across that step.
TEST(LinhaDeCandidato, CamposDepoisDosPrimeiros64Bytes) {
    // Growing the name by one byte at a time moves what follows it across the step. In the plain
    // spelling "*1;2;" takes 5 bytes, so the ";" after the name is at offset 5 + tamanho: 63, the
    // last byte of the first step, when tamanho is 58, and 64 when it is 59. From 123 on it is
    // past the second step as well.
    for (std::size_t tamanho = 0; tamanho <= 140; ++tamanho) {
        const std::string nome(tamanho, 'N');
        // A quote inside, so that the party is split where a quoted field is made anew.
        const std::string partido = "P\"" + std::string(tamanho, 'P');
        for (const unsigned forma : escritas) {
            // The party text is used twice, so both sides of the first " - " grow with tamanho. "
            // - R" must be cut off the coalition, and the two extra fields must not disturb the
            // votes.
            const std::string linha = escrita(
                "*1;2;" + nome + ";" + partido + " - " + partido + " / Q - R;3.004;x;y", forma);
            LinhaDeCandidato campos;
            std::string motivo;
            ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(linha, campos, motivo))
                << linha << ": " << motivo;
            EXPECT_EQ(nome, campos.nome) << linha;
            EXPECT_EQ(partido, campos.nomeDoPartido) << linha;
            EXPECT_EQ(partido + " / Q", campos.textoDaColigacao) << linha;
            EXPECT_EQ(3004, campos.votos) << linha;

            // A hyphen without blanks around it must be found at each offset too: if it were
            // missed, the whole field would be taken as a party name and the line accepted.
            const std::string semEspacos = escrita("1;2;" + nome + ";" + partido + "-B;3", forma);
            EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(semEspacos, campos, motivo))
                << semEspacos;
            // Here the line ends right after the party, so the end of the text moves across the
            // step, and the four fields must still be counted as too few.
            const std::string quatroCampos = escrita("1;2;" + nome + ";" + partido, forma);
            EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(quatroCampos, campos, motivo))
                << quatroCampos;
        }
        // Separators inside quotes, on either side of the step, end no field.
        const std::string entreAspas = "1;2;\"" + nome + ";" + nome + "\";" + partido + ";4";
        // This line is put together by hand because escrita takes only fields without ";".
        // Counting the quoted ";" as a separator would shift the party and the votes by one field.
        // The quote inside the party does not start the field, so it is plain text.
        LinhaDeCandidato campos;
        std::string motivo;
        ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(entreAspas, campos, motivo))
            << entreAspas << ": " << motivo;
        EXPECT_EQ(nome + ";" + nome, campos.nome) << entreAspas;
        EXPECT_EQ(partido, campos.nomeDoPartido) << entreAspas;
        EXPECT_EQ(4, campos.votos) << entreAspas;
    }
}

// The party field and the votes end at the separators that the line's last 64 bytes show after
// the name, when those bytes hold all that follows it: the name and the party are put at every
// place of a line of up to 150 bytes, so that what follows the name fits those bytes or not, the
// votes last or with fields after them, whose separators end nothing that is read.
TEST(LinhaDeCandidato, CamposDoFimDaLinhaEmQualquerLugar) {
    constexpr std::string_view depoisDosVotos[] = {"", ";", ";x", ";1;2;3", ";\"a;b\""};
    constexpr std::string_view votos[] = {"7", "1.234"};
    for (std::size_t tamanhoDoNome = 0; tamanhoDoNome <= 80; ++tamanhoDoNome) {
        const std::string nome(tamanhoDoNome, 'N');
        for (std::size_t tamanhoDoPartido = 1; tamanhoDoPartido <= 70; ++tamanhoDoPartido) {
            const std::string partido(tamanhoDoPartido, 'P');
            for (const std::string_view voto : votos) {
                for (const std::string_view resto : depoisDosVotos) {
                    const std::string linha = "*1;2;" + nome + ";" + partido + ";" +
                                              std::string(voto) + std::string(resto);
                    LinhaDeCandidato campos;
                    std::string motivo;
                    ASSERT_EQ(ResultadoDaLinha::candidato,
                              leLinhaDeCandidato(linha, campos, motivo))
                        << linha << ": " << motivo;
                    EXPECT_EQ(nome, campos.nome) << linha;
                    EXPECT_EQ(partido, campos.nomeDoPartido) << linha;
                    EXPECT_EQ(voto, campos.campoDosVotos) << linha;
                    EXPECT_EQ(voto.size() == 1 ? 7 : 1234, campos.votos) << linha;
                }
            }
            const std::string quatroCampos = "1;2;" + nome + ";" + partido;
            LinhaDeCandidato campos;
            std::string motivo;
            EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(quatroCampos, campos, motivo))
                << quatroCampos;
        }
    }
}

// The messages are written out in full here, so a change of wording in the messages makes this
// test fail; the test above that calls mensagens::poucosCampos would follow such a change.
TEST(LinhaDeCandidato, RecusaComOMotivo) {
    struct Caso {
        std::string_view linha;
        std::string_view motivo;
    };
    // The edges of the number rules: one sign at most ("+-1"), at least one digit (a lone "."),
    // and no comma. 9223372036854775808 is 2^63, one more than the largest std::int64_t, and has a
    // message of its own, apart from text that is not a number. The count also picks "1 campo" or
    // "4 campos".
    const Caso casos[] = {
        {"1;2;Ana;P",
         "a linha tem 4 campos, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \"1;2;Ana;P\""},
        {" ",
         "a linha tem 1 campo, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \" \""},
        {"1;2;Ana;ALFA-BETA;3",
         "o campo do partido tem \"-\", mas não \" - \" (espaço, hífen, espaço), que separa o "
         "partido da coligação: \"ALFA-BETA\""},
        {"1;4a5;Ana;P;3", "o número do candidato não é um número inteiro: \"4a5\""},
        {"1;+-1;Ana;P;3", "o número do candidato não é um número inteiro: \"+-1\""},
        {"1;1;Ana;P;1,5", "o campo de votos não é um número inteiro: \"1,5\""},
        {"1;1;Ana;P;.", "o campo de votos não é um número inteiro: \".\""},
        {"1;9223372036854775808;Ana;P;1",
         "o número do candidato ultrapassa o que o programa consegue contar (cerca de nove "
         "quintilhões, positivos ou negativos): "
         "\"9223372036854775808\""},
    };
    for (const Caso& caso : casos) {
        LinhaDeCandidato campos;
        std::string motivo;
        EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(caso.linha, campos, motivo))
            << caso.linha;
        EXPECT_EQ(caso.motivo, motivo) << caso.linha;
    }
}

// The expected values are given in braces without names, so the order of these members must match
// the rows of the table below. The texts are owned strings, which keeps a value valid on its own.
struct Campos {
    bool eleito;
    std::int64_t numero;
    std::string nome;
    std::string partido;
    std::optional<std::string> coligacao;
    std::int64_t votos;
    // Compares member by member; an absent coalition and an empty one are different.
    bool operator==(const Campos&) const = default;
};

// GoogleTest uses this operator to print both sides of a failed comparison, as in *45|Ana
// Lima|ALFA|ALFA / BETA|1500. It has to be in the namespace of Campos to be found. "(sem)" tells
// an absent coalition from an empty one.
std::ostream& operator<<(std::ostream& saida, const Campos& c) {
    return saida << (c.eleito ? "*" : "") << c.numero << "|" << c.nome << "|" << c.partido << "|"
                 << c.coligacao.value_or("(sem)") << "|" << c.votos;
}

TEST(LinhaDeCandidato, CampoEntreAspasValeComoOMesmoTextoSemElas) {
    struct Caso {
        std::string_view linha;
        Campos esperado;
    };
    // In """" the outer quotes enclose the field and the two inner ones stand for a single quote,
    // so the name is one character long. A ";" between quotes stays in the text, and the party is
    // split on the content: "A; B - A; B / C" gives "A; B" and "A; B / C". An empty pair of braces
    // means no coalition.
    const Caso casos[] = {
        {"\"*1\";\"45\";\"Ana Lima\";\"ALFA - ALFA / BETA\";\"1.500\"",
         {true, 45, "Ana Lima", "ALFA", "ALFA / BETA", 1500}},
        {"*1;45;\"Ana \"\"Aninha\"\" Lima\";ALFA;7",
         {true, 45, "Ana \"Aninha\" Lima", "ALFA", {}, 7}},
        {"1;45;\"Lima; Ana\";\"A; B - A; B / C\";7",
         {false, 45, "Lima; Ana", "A; B", "A; B / C", 7}},
        {"1;2;\"\"\"\";P;3", {false, 2, "\"", "P", {}, 3}},
        {"1;2;\"\";P;3", {false, 2, "", "P", {}, 3}},
        {"\"\";2;A;P;\"3\"", {false, 2, "A", "P", {}, 3}},
        // A quote that does not start a field is an ordinary character.
        {"1;2;Ana \"A\" Lima;P\";3", {false, 2, "Ana \"A\" Lima", "P\"", {}, 3}},
        // An asterisk with a combining mark is no mark, quoted or not.
        {"\"*\xCC\x81\";2;A;P;3", {false, 2, "A", "P", {}, 3}},
        // Fields after the fifth are never read, broken quotes and all.
        {"1;2;\"A\";P;3;\"sem fim", {false, 2, "A", "P", {}, 3}},
        {"1;2;A;P;\"3\";\"x\"y", {false, 2, "A", "P", {}, 3}},
    };
    for (const Caso& caso : casos) {
        LinhaDeCandidato campos;
        std::string motivo;
        ASSERT_EQ(ResultadoDaLinha::candidato, leLinhaDeCandidato(caso.linha, campos, motivo))
            << "linha: " << caso.linha << " motivo: " << motivo;
        // The fields are copied into one value so that a single comparison covers them all and a
        // failure prints the whole line as read. The coalition is tested before it is
        // dereferenced, which an empty optional does not allow.
        const Campos lidos{campos.eleito,
                           campos.numero,
                           std::string(campos.nome),
                           std::string(campos.nomeDoPartido),
                           campos.textoDaColigacao
                               ? std::optional<std::string>(std::string(*campos.textoDaColigacao))
                               : std::nullopt,
                           campos.votos};
        EXPECT_EQ(caso.esperado, lidos) << "linha: " << caso.linha;
    }
}

// These lines are quoted by hand, so they include mixtures that the three masks do not give, such
// as a quoted empty field followed by plain ones, and a line that is just one pair of quotes.
TEST(LinhaDeCandidato, LinhaSoDeCamposVaziosNaoTemDados) {
    const std::string_view semDados[] = {
        ";",    ";;",        ";;;;;",      ";;;;;;;;;",
        "\"\"", "\"\";\"\"", "\"\";;;;;;", "\"\";\"\";\"\";\"\";\"\"",
    };
    for (std::string_view linha : semDados) {
        LinhaDeCandidato campos;
        std::string motivo;
        EXPECT_EQ(ResultadoDaLinha::semDados, leLinhaDeCandidato(linha, campos, motivo))
            << "linha: " << linha;
    }
}

TEST(LinhaDeCandidato, AspasMalFechadasEOutrasLinhasRecusadas) {
    // The tail shared by the messages about text after a closing quote. The position and name of
    // the field go before it; after it comes the line from the opening quote of that field to its
    // end.
    const std::string fimDasAspas =
        " está entre aspas (\"), mas depois das aspas que o fecham não vem \";\" nem o fim da "
        "linha (aspas dentro do texto se escrevem dobradas: \"\"): ";
    struct Caso {
        std::string_view linha;
        std::string motivo;
    };
    // In "Ana "Bia"" the quote before Bia is not doubled, so it closes the field, and the B after
    // it is neither ";" nor the end. Even a blank there is refused, as in "P" ;5. Broken quotes
    // are reported before too few fields: the line "";""x has only two, yet the message is about
    // its second. A number is shown with its quotes undoubled: "4""5" appears as 4"5.
    const Caso casos[] = {
        {"\"*1;45;Ana;P;5",
         "o 1.º campo (eleito) começa com aspas (\") que não se fecham até o fim da linha: "
         "\"\"*1;45;Ana;P;5\""},
        {"1;2;A;P;\"5",
         "o 5.º campo (votos) começa com aspas (\") que não se fecham até o fim "
         "da linha: \"\"5\""},
        {"1;\"45\"x;Ana;P;5", "o 2.º campo (número)" + fimDasAspas + "\"\"45\"x;Ana;P;5\""},
        {"1;2;\"Ana \"Bia\"\";P;5", "o 3.º campo (nome)" + fimDasAspas + "\"\"Ana \"Bia\"\";P;5\""},
        {"\"\";\"\"x", "o 2.º campo (número)" + fimDasAspas + "\"\"\"x\""},
        {"1;2;A;\"P\" ;5", "o 4.º campo (partido)" + fimDasAspas + "\"\"P\" ;5\""},
        // Quoted semicolons are not separators: the count is of the fields as cut.
        {"\"a;b;c;d;e\";1;A",
         "a linha tem 3 campos, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" "
         "(eleito;número;nome;partido;votos): \"\"a;b;c;d;e\";1;A\""},
        // Lines of blanks, or with data after the empty fields, are not lines without data.
        {"   ",
         "a linha tem 1 campo, mas uma linha de candidato precisa de pelo menos 5, separados por "
         "\";\" (eleito;número;nome;partido;votos): \"   \""},
        {";;;;;x", "o número do candidato não é um número inteiro: \"\""},
        {"\"\";\"\";\"\";\"\";\"\";\"x\"", "o número do candidato não é um número inteiro: \"\""},
        {"1;\"4\"\"5\";A;P;5", "o número do candidato não é um número inteiro: \"4\"5\""},
        {"1;2;A;\"ALFA-BETA\";5",
         "o campo do partido tem \"-\", mas não \" - \" (espaço, hífen, espaço), que separa o "
         "partido da coligação: \"ALFA-BETA\""},
        {"1;2;A;P;\"1,5\"", "o campo de votos não é um número inteiro: \"1,5\""},
    };
    for (const Caso& caso : casos) {
        LinhaDeCandidato campos;
        std::string motivo;
        EXPECT_EQ(ResultadoDaLinha::recusada, leLinhaDeCandidato(caso.linha, campos, motivo))
            << "linha: " << caso.linha;
        // The whole text is compared, since the result recusada is the same for all these lines
        // and only the motive tells which rule refused them.
        EXPECT_EQ(caso.motivo, motivo) << "linha: " << caso.linha;
    }
}

}  // namespace
}  // namespace apurix
