// Tests of the text facilities: UTF-8 checks, canonical equivalence, folding, clusters, cutting,
// integers, and control characters shown escaped.
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// The first invalid byte by both paths, the vector one where the processor has it and the one
// every processor has, which must agree. Each path also checks the text a window at a time, a
// character cut by the end of each stretch, and marks the line ends a plain search finds, those
// after the first invalid byte too.
std::optional<std::size_t> invalido(std::string_view bytes) {
    const std::optional<std::size_t> semVetores = primeiroByteInvalidoSemVetores(bytes);
    EXPECT_EQ(semVetores, primeiroByteInvalido(bytes)) << escapaControles(bytes);
    std::vector<std::size_t> finsEsperados;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') finsEsperados.push_back(i);
    }
    for (const bool vetores : {false, true}) {
        ChecagemUtf8 checagem(bytes, vetores);
        std::vector<std::size_t> fins;
        for (std::size_t desde = 0; desde < bytes.size();) {
            std::uint64_t palavra = 0;
            const std::size_t ate = checagem.avanca({&palavra, 1});
            EXPECT_EQ(std::min(bytes.size(), desde + 64), ate);
            for (; palavra != 0; palavra &= palavra - 1) {
                fins.push_back(desde + static_cast<std::size_t>(std::countr_zero(palavra)));
            }
            desde = ate;
        }
        const std::string_view caminho = vetores ? "vetores" : "sem vetores";
        EXPECT_EQ(finsEsperados, fins) << caminho << ": " << escapaControles(bytes);
        EXPECT_EQ(semVetores.value_or(std::string_view::npos), checagem.primeiroInvalido())
            << caminho << ": " << escapaControles(bytes);
    }
    return semVetores;
}

TEST(Texto, PrimeiroByteInvalidoAceitaUtf8Valido) {
    const std::string_view validos[] = {
        "",
        "PARTIDO DA ALFA",
        "JOÃO CONCEIÇÃO",
        "\xF0\x9F\x98\x80",            // U+1F600, four bytes
        "\xF4\x8F\xBF\xBF",            // U+10FFFF, the last code point
        "a\xF0\x9F\x98\x80z\xC3\xA7",  // mixed widths, checked window by window
        std::string_view("a\0b", 3),   // NUL is a valid character
    };
    for (std::string_view bytes : validos) {
        EXPECT_EQ(std::nullopt, invalido(bytes)) << "caso: " << bytes;
    }
}

TEST(Texto, PrimeiroByteInvalidoDaOOffset) {
    struct Caso {
        std::string_view descricao;
        std::string_view bytes;
        std::size_t esperado;
    };
    const Caso casos[] = {
        {"continuação solta", "\x80", 0},
        {"continuação solta no meio",
         "ab\x80"
         "cd",
         2},
        {"ç em Latin-1 depois de ASCII", "CONCEI\xE7\xC3O", 6},
        {"sequência truncada no fim", "abc\xE2\x82", 3},
        {"quatro bytes truncados", "\xF0\x9F\x98", 0},
        {"codificação longa demais", "a\xC0\xAF", 1},
        {"codificação longa demais de três bytes", "\xE0\x80\xAF", 0},
        {"surrogate em UTF-8", "x\xED\xA0\x80", 1},
        {"acima de U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"byte 0xFF", "ok\xFF", 2},
        {"depois de um caractere de quatro bytes", "\xF0\x9F\x98\x80\x80", 4},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(std::optional<std::size_t>(caso.esperado), invalido(caso.bytes))
            << "caso: " << caso.descricao;
    }
}

// The check passes over ASCII 64 bytes at a time: characters and bad bytes are put on each side
// of that step and of the last, shorter piece.
TEST(Texto, PrimeiroByteInvalidoEmTodaPosicao) {
    for (std::size_t antes = 0; antes <= 130; ++antes) {
        const std::string ascii(antes, 'a');
        EXPECT_EQ(std::nullopt, invalido(ascii + "\xC3\xA7" + ascii + "\xF0\x9F\x98\x80")) << antes;
        EXPECT_EQ(std::optional<std::size_t>(antes), invalido(ascii + "\x80" + ascii)) << antes;
        EXPECT_EQ(std::optional<std::size_t>(antes + 2), invalido(ascii + "\xC3\xA7\xC3" + ascii))
            << antes;
        EXPECT_EQ(std::optional<std::size_t>(antes), invalido(ascii + "\xE2\x82")) << antes;
    }
}

// Line ends, LF, CR and CR LF, on each side of a window's end and of the text's last, shorter
// window, before and after characters of several bytes and a byte that is not UTF-8.
TEST(Texto, ChecagemMarcaOsFinsDeLinhaEmTodaPosicao) {
    for (std::size_t antes = 0; antes <= 130; ++antes) {
        const std::string ascii(antes, 'a');
        EXPECT_EQ(std::nullopt, invalido(ascii + "\r\n\xC3\xA7\n" + ascii + "\r\xF0\x9F\x98\x80\n"))
            << antes;
        EXPECT_EQ(std::optional<std::size_t>(antes + 1),
                  invalido(ascii + "\n\x80\r" + ascii + "\n"))
            << antes;
    }
}

// Every byte value, in whole windows of it, of it before a continuation byte and of it after the
// start of a character of two bytes: marked a line end or not as a plain search says, and judged
// as a character's start, a continuation or neither as ICU judges it.
TEST(Texto, ChecagemDeCadaByte) {
    for (int valor = 0; valor < 256; ++valor) {
        const char byte = static_cast<char>(valor);
        std::string antes;
        std::string depois;
        for (int k = 0; k < 32; ++k) {
            antes += {byte, '\x80'};
            depois += {'\xC3', byte};
        }
        for (const std::string& janela : {std::string(64, byte), antes, depois}) {
            invalido(janela + "\r\n");
        }
    }
}

// Where every character beyond ASCII has two bytes, a window may be judged by its masks alone:
// characters of two bytes on each side of the window's end, longer ones that cross it with letters
// of two bytes after them, and each fault at each place among such letters.
TEST(Texto, PrimeiroByteInvalidoEntreLetrasDeDoisBytes) {
    const auto letras = [](std::size_t bytes) {
        std::string texto;
        for (std::size_t k = 0; k < bytes / 2; ++k) texto += "\xC3\xA7";
        return bytes % 2 == 0 ? texto : texto + "a";
    };
    const std::string depois = letras(90);
    for (std::size_t antes = 0; antes <= 70; ++antes) {
        const std::string inicio = letras(antes);
        for (const std::string_view valido : {"", "\xE2\x80\x94", "\xF0\x9F\x98\x80", "\xDF\xBF"}) {
            const std::string texto = inicio + std::string(valido) + depois;
            EXPECT_EQ(std::nullopt, invalido(texto)) << antes << " " << valido;
        }
        for (const std::string_view falha : {"\x80", "\xBF", "\xC1\xA1", "\xC0\x80",
                                             "\xC3"
                                             "a",
                                             "\xC3\xC3\xA7",
                                             "\xE2\x80"
                                             "a",
                                             "\xFF"}) {
            const std::string texto = inicio + std::string(falha) + depois;
            EXPECT_EQ(std::optional<std::size_t>(antes), invalido(texto))
                << antes << " " << escapaControles(falha);
        }
    }
}

TEST(Texto, EhAsciiEmTodaPosicao) {
    for (std::size_t tamanho = 1; tamanho <= 130; ++tamanho) {
        std::string texto(tamanho, 'a');
        EXPECT_TRUE(ehAscii(texto)) << tamanho;
        for (std::size_t alto = 0; alto < tamanho; ++alto) {
            texto[alto] = '\xC3';
            EXPECT_FALSE(ehAscii(texto)) << tamanho << " " << alto;
            texto[alto] = 'a';
        }
    }
}

// What lets a text below U+0180 skip ICU, asked of ICU itself over the whole range: every such
// character starts a new canonical segment (nothing before it combines or reorders with it), is
// its own form alone, and composes with none of the range before it, so a text of them is its own
// form.
TEST(Texto, AbaixoDeU0180CadaCaractereEhSuaFormaEComecaOutra) {
    UErrorCode estado = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(estado);
    ASSERT_TRUE(U_SUCCESS(estado)) << u_errorName(estado);
    for (UChar32 c = 0; c < 0x180; ++c) {
        EXPECT_TRUE(nfc->hasBoundaryBefore(c)) << std::hex << c;
        EXPECT_EQ(0, nfc->getCombiningClass(c)) << std::hex << c;
        EXPECT_TRUE(nfc->isNormalized(icu::UnicodeString(c), estado)) << std::hex << c;
        for (UChar32 antes = 0; antes < 0x180; ++antes) {
            ASSERT_LT(nfc->composePair(antes, c), 0) << std::hex << antes << " " << c;
        }
    }
    ASSERT_TRUE(U_SUCCESS(estado)) << u_errorName(estado);
}

TEST(Texto, AbaixoDeU0180EmTodoCaractereETodaPosicao) {
    std::string texto;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters of UTF-8
        texto.clear();
        icu::UnicodeString(c).toUTF8String(texto);
        ASSERT_EQ(c < 0x180, abaixoDeU0180(texto)) << std::hex << c;
    }
    // U+017F, the last below, and U+0180, the first beyond, at every place of every length that
    // the word loads cut differently.
    for (std::size_t tamanho = 0; tamanho <= 40; ++tamanho) {
        texto.assign(tamanho, 'a');
        for (std::size_t lugar = 0; lugar + 2 <= tamanho; ++lugar) {
            texto.replace(lugar, 2, "\xC5\xBF");
            EXPECT_TRUE(abaixoDeU0180(texto)) << tamanho << " " << lugar;
            texto.replace(lugar, 2, "\xC6\x80");
            EXPECT_FALSE(abaixoDeU0180(texto)) << tamanho << " " << lugar;
            texto.replace(lugar, 2, "aa");
        }
    }
}

TEST(Texto, ContaCodepoints) {
    struct Caso {
        std::string_view texto;
        std::size_t esperado;
    };
    const Caso casos[] = {
        {"", 0},
        {"ALFA", 4},
        {"JOÃO", 4},
        {"E\xCC\x81", 2},  // a decomposed letter is two code points
        {"\xF0\x9F\x98\x80!", 2},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.esperado, contaCodepoints(caso.texto)) << "caso: " << caso.texto;
    }
}

TEST(Texto, FormaCanonicaCompoeOsAcentos) {
    EXPECT_EQ("\xC3\x89", formaCanonica("E\xCC\x81"));  // E + U+0301 gives U+00C9
    EXPECT_EQ("\xC3\x89", formaCanonica("\xC3\x89"));
    EXPECT_EQ("CONCEI\xC3\x87\xC3\x83O", formaCanonica("CONCEIC\xCC\xA7"
                                                       "A\xCC\x83O"));
    EXPECT_EQ("Alfa Beta ", formaCanonica("Alfa Beta "));
    EXPECT_EQ("", formaCanonica(""));
}

TEST(Texto, Equivalentes) {
    struct Caso {
        std::string_view a;
        std::string_view b;
        bool esperado;
    };
    const Caso casos[] = {
        {"\xC3\x89", "E\xCC\x81", true},  // É precomposed and decomposed
        {"\xC3\xA7", "c\xCC\xA7", true},  // ç
        {"E\xCC\x81", "\xC3\x89", true},
        {"\xE2\x84\xAB", "\xC3\x85", true},                // ANGSTROM SIGN and Å
        {"a\xCC\xA3\xCC\x87", "a\xCC\x87\xCC\xA3", true},  // marks in either order
        {"ALFA", "ALFA", true},
        {"", "", true},
        {"ALFA", "alfa", false},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é
        {"ALFA", "ALFA ", false},
        {"ALFA", " ALFA", false},
        {"ALFA", "", false},
        {"E\xCC\x81", "E", false},
        {"\xEF\xAC\x81", "fi", false},  // a ligature is only compatible, not canonical
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.esperado, equivalentes(caso.a, caso.b))
            << "caso: \"" << caso.a << "\" e \"" << caso.b << "\"";
    }
}

// Names a reader takes for one: blanks at the ends, in runs or of another kind, invisible format
// characters, case, and the same letters composed or not.
TEST(Texto, FormaDobradaIgualaOQueOLeitorNaoDistingue) {
    struct Caso {
        std::string_view texto;
        std::string_view forma;
    };
    const Caso casos[] = {
        {"MDB", "mdb"},
        {"MDB ", "mdb"},
        {" \tPartido  Novo\t ", "partido novo"},
        {"Mdb", "mdb"},
        {"", ""},
        {" \t ", ""},
        {"PC do B 65", "pc do b 65"},
        {"PT\u00A0DO B", "pt do b"},  // a no-break space between words
        {"\u00A0PT\u00A0", "pt"},     // and at the ends
        {"M\u200BDB", "mdb"},         // a zero-width space inside
        {"\uFEFFPT", "pt"},           // a byte-order mark before it
        {"A \u200E B", "a b"},        // a direction mark between blanks
        {"Straße", "strasse"},
        {"UNIÃO", "união"},
        {"UNIA\u0303O", "união"},  // decomposed
        {"\u212A", "k"},           // KELVIN SIGN
        {"ÉÇ ", "éç"},
    };
    std::string guarda;
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.forma, formaDobrada(caso.texto, guarda)) << "caso: " << caso.texto;
    }
}

// ASCII is folded without ICU: every character but the blanks is no format character and folds
// alone to what ICU folds it to, at every place of texts of the lengths that the word loads cut
// differently.
TEST(Texto, FormaDobradaDeAsciiEADoIcu) {
    std::string guarda;
    for (UChar32 c = 0; c < 0x80; ++c) {
        if (c == ' ' || c == '\t') continue;
        ASSERT_NE(U_FORMAT_CHAR, u_charType(c)) << c;
        std::string dobrado;
        icu::UnicodeString(c).foldCase().toUTF8String(dobrado);
        ASSERT_EQ(1u, dobrado.size()) << c;
        for (std::size_t tamanho = 1; tamanho <= 40; ++tamanho) {
            for (std::size_t lugar = 0; lugar < tamanho; ++lugar) {
                std::string texto(tamanho, 'Q');
                std::string esperado(tamanho, 'q');
                texto[lugar] = static_cast<char>(c);
                esperado[lugar] = dobrado[0];
                ASSERT_EQ(esperado, formaDobrada(texto, guarda))
                    << c << " " << tamanho << " " << lugar;
                // The same form written in room of the text's length.
                std::string lugarDaForma(tamanho, '\0');
                ASSERT_EQ(tamanho, formaDobradaAscii(texto, lugarDaForma.data()));
                ASSERT_EQ(esperado, lugarDaForma) << c << " " << tamanho << " " << lugar;
            }
        }
    }
}

// The blanks of ASCII text are joined and trimmed as ICU's path does it: every text of blanks
// and letters up to eight bytes, against the same text with its "A"s written "Á", which takes
// that path and folds them to "á" where the ASCII fold gives "a".
TEST(Texto, FormaDobradaJuntaOsBrancosDoAsciiComoOsOutros) {
    const std::string_view letras[] = {" ", "\t", "A", "b"};
    std::string guarda;
    std::string esperada;
    for (std::size_t tamanho = 1; tamanho <= 8; ++tamanho) {
        for (std::size_t numero = 0; numero < (std::size_t{1} << (2 * tamanho)); ++numero) {
            std::string texto;
            std::string longo;
            for (std::size_t k = 0; k < tamanho; ++k) {
                const std::string_view letra = letras[(numero >> (2 * k)) & 3];
                texto += letra;
                longo += letra == "A" ? "\u00C1" : letra;
            }
            esperada.clear();
            for (const char c : formaDobrada(texto, guarda)) {
                if (c == 'a') {
                    esperada += "\u00E1";
                } else {
                    esperada += c;
                }
            }
            ASSERT_EQ(esperada, formaDobrada(longo, guarda)) << escapaControles(texto);
            if (longo != texto) {
                // A text beyond ASCII is left to the fold that asks ICU.
                std::string lugar(longo.size(), '\0');
                ASSERT_EQ(std::nullopt, formaDobradaAscii(longo, lugar.data()))
                    << escapaControles(texto);
            }
        }
    }
}

// One text compared with many keeps its own form apart from theirs.
TEST(Texto, EquivalenteAUmTextoServeAMuitos) {
    EquivalenteA aoDecomposto("E\xCC\x81");
    EquivalenteA aoComposto("\xC3\x89");
    const struct {
        std::string_view texto;
        bool esperado;
    } casos[] = {
        {"\xC3\x89", true}, {"E", false}, {"E\xCC\x81", true},  {"e\xCC\x81", false},
        {"\xC3\x89", true}, {"", false},  {"\xC3\x89 ", false},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.esperado, aoDecomposto(caso.texto)) << "caso: " << caso.texto;
        EXPECT_EQ(caso.esperado, aoComposto(caso.texto)) << "caso: " << caso.texto;
    }
}

// Texts too long for ICU at once are cut where their forms start anew: the cut is tried here
// with short limits on texts that have few such places.
TEST(Texto, CortaEmSegmentosOndeAFormaRecomeca) {
    const std::string acentos = "\xCC\x81\xCC\xA3\xCC\x87";  // three marks of two bytes
    const std::string_view textos[] = {
        "",
        "ALFA BETA GAMA DELTA",
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81"
        "e\xCC\x81",
        "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8\xE1\x84\x80\xE1\x85\xA1",  // Hangul jamo
        "\xCC\x81\xCC\x81"
        "abc",  // marks at the start, with nothing to join
        "\xC3\x85\xE2\x84\xAB\xC3\x85\xE2\x84\xAB\xC3\x85\xE2\x84\xAB",  // ANGSTROM SIGN
    };
    std::vector<std::string> todos(std::begin(textos), std::end(textos));
    todos.push_back("a" + acentos + "b" + acentos + acentos + "c" + acentos + "d");
    todos.push_back("xyz" + acentos + acentos + acentos + acentos);
    std::vector<std::string_view> pedacos;
    for (const std::string& texto : todos) {
        for (std::size_t maximo = 2; maximo <= 24; ++maximo) {
            const bool cortou = cortaEmSegmentos(texto, maximo, pedacos);
            if (!temTrechoSemFronteira(texto, maximo / 2)) {
                EXPECT_TRUE(cortou) << "texto: " << texto << " em " << maximo;
            }
            if (!cortou) continue;
            std::string juntos;
            std::string formas;
            for (std::size_t k = 0; k < pedacos.size(); ++k) {
                EXPECT_GE(maximo, pedacos[k].size()) << "texto: " << texto << " em " << maximo;
                if (k + 1 < pedacos.size()) {
                    EXPECT_LT(maximo / 2, pedacos[k].size())
                        << "texto: " << texto << " em " << maximo;
                }
                juntos += pedacos[k];
                formas += formaCanonica(pedacos[k]);
            }
            EXPECT_EQ(texto, juntos) << "em " << maximo;
            EXPECT_EQ(formaCanonica(texto), formas) << "texto: " << texto << " em " << maximo;
        }
    }
}

TEST(Texto, TemTrechoSemFronteiraMedeOsSinaisSeguidos) {
    std::string tres;  // the same mark three times: six bytes with no place to cut
    for (int k = 0; k < 3; ++k) tres += "\xCC\x81";
    const struct {
        std::string texto;
        std::size_t comprimento;
        bool esperado;
    } casos[] = {
        {"abc", 1, true},  // a character is a stretch of one byte at least
        {"abc", 2, false},
        {"a" + tres, 7, true},  // from the letter they join to the end
        {"a" + tres, 8, false},
        {"xy" + tres + "z", 7, true},
        {"xy" + tres + "z", 8, false},
        {tres + "z", 6, true},
        {tres + "z", 7, false},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, false},  // composed, cut between every two
        {"", 1, false},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.esperado, temTrechoSemFronteira(caso.texto, caso.comprimento))
            << "texto: " << caso.texto << ", " << caso.comprimento;
    }
}

TEST(TextoDeathTest, TamanhoDeRegistroAlemDe32BitsParaOPrograma) {
    EXPECT_EQ(UINT32_MAX, tamanhoDeRegistro(UINT32_MAX, "teste"));
    EXPECT_DEATH(tamanhoDeRegistro(std::size_t{UINT32_MAX} + 1, "teste"), "erro interno em teste");
}

TEST(Texto, ComecaComAsterisco) {
    struct Caso {
        std::string_view texto;
        bool esperado;
    };
    const Caso casos[] = {
        {"*", true},
        {"*12", true},
        {"**", true},
        {"*a", true},
        {"*\xC3\xA9", true},  // * and a precomposed é are two characters
        {"", false},
        {"12", false},
        {" *", false},
        {"1*", false},
        {"*\xCC\x81", false},      // a combining acute joins the asterisk
        {"*\xE2\x80\x8D", false},  // so does a zero width joiner
        {"\xEF\xBC\x8A", false},   // FULLWIDTH ASTERISK is another character
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.esperado, comecaComAsterisco(caso.texto)) << "caso: " << caso.texto;
    }
}

TEST(Texto, InicioEmCaracteresGuardaCaracteresInteiros) {
    struct Caso {
        std::string_view texto;
        std::size_t maximo;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {"e\xCC\x81xyz", 1, "e\xCC\x81"},  // the decomposed é is not split
        {"abcd", 2, "ab"},
        {"JO\xC3\x83O", 3, "JO\xC3\x83"},
        {"abc", 3, "abc"},
        {"abc", 5, "abc"},
        {"\xC3\xA7\xC3\xA3o", 4, "\xC3\xA7\xC3\xA3o"},  // more bytes than the limit, fewer clusters
        {"\r\nab", 1, "\r\n"},
        {"\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7\xF0\x9F\x87\xB5\xF0\x9F\x87\xB9", 1,
         "\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7"},  // a flag is one character
        {"abc", 0, ""},
        {"", 3, ""},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.esperado, inicioEmCaracteres(caso.texto, caso.maximo))
            << "caso: " << caso.texto << " até " << caso.maximo;
    }
}

// Only the start of a long text is given to ICU: a cluster longer than that start is cut at a
// character, and the clusters of an ordinary text are found as in a short one.
TEST(Texto, InicioEmCaracteresDeTextoLongoOlhaSoSeuComeco) {
    std::string longo = "Jos\xC3\xA9 ";
    while (longo.size() < (std::size_t{100} << 10)) longo += "da Concei\xC3\xA7\xC3\xA3o ";
    EXPECT_EQ("Jos\xC3\xA9 da", inicioEmCaracteres(longo, 7));

    std::string marcas;
    while (marcas.size() < (std::size_t{100} << 10)) marcas += "\xCC\x81";
    for (const std::string& texto : {"a" + marcas, "*" + marcas}) {
        const std::string_view inicio = inicioEmCaracteres(texto, 40);
        EXPECT_EQ(texto.substr(0, inicio.size()), inicio);
        EXPECT_LT(std::size_t{60} << 10, inicio.size());
        EXPECT_GE(std::size_t{64} << 10, inicio.size());
        EXPECT_EQ(std::nullopt, primeiroByteInvalido(inicio));
    }
    EXPECT_FALSE(comecaComAsterisco("*" + marcas));
    EXPECT_TRUE(comecaComAsterisco("*\xC3\xA9" + marcas));
}

TEST(Texto, InicioEmBytesNaoCortaCaracteres) {
    struct Caso {
        std::string_view texto;
        std::size_t maximo;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xC3\xA9", 2, "a"},  // é is two bytes
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"a\xE2\x82\xAC"
         "b",
         3, "a"},  // € is three
        {"a\xE2\x82\xAC"
         "b",
         4, "a\xE2\x82\xAC"},
        {"\xF0\x9F\x87\xA7", 3, ""},
        {"e\xCC\x81", 1, "e"},  // a combining mark is a character of its own
        {"", 0, ""},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.esperado, inicioEmBytes(caso.texto, caso.maximo))
            << "caso: " << caso.texto << " até " << caso.maximo;
    }
}

TEST(Texto, CortaGuardaTodosOsPedacos) {
    struct Caso {
        std::string_view texto;
        std::string_view separador;
        std::vector<std::string_view> esperado;
    };
    const Caso casos[] = {
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"", ";", {""}},
        {";", ";", {"", ""}},
        {"abc", ";", {"abc"}},
        {";a;", ";", {"", "a", ""}},
        {"A - B - C", " - ", {"A", "B", "C"}},
        {"A - ", " - ", {"A", ""}},
        {"A-B - C", " - ", {"A-B", "C"}},
        {"A / B / C", " / ", {"A", "B", "C"}},
    };
    // One list reused over many lines holds the pieces of the last cut only.
    std::vector<std::string_view> pedacos;
    for (const Caso& caso : casos) {
        corta(caso.texto, caso.separador, pedacos);
        EXPECT_EQ(caso.esperado, pedacos)
            << "caso: \"" << caso.texto << "\" em \"" << caso.separador << "\"";
    }
}

// The cut of texts of 8 to 64 bytes looks at the places of the separator's middle byte a word at
// a time: against the search from the end of each separator, over texts of blanks, slashes and
// letters where separators overlap, follow one another, cross the words and stand at both ends.
TEST(Texto, CortaAchaOsSeparadoresComoABuscaOsAcha) {
    const auto pelaBusca = [](std::string_view texto, std::string_view separador) {
        std::vector<std::string_view> pedacos;
        std::size_t inicio = 0;
        for (std::size_t achado; (achado = texto.find(separador, inicio)) != texto.npos;
             inicio = achado + separador.size()) {
            pedacos.push_back(texto.substr(inicio, achado - inicio));
        }
        pedacos.push_back(texto.substr(inicio));
        return pedacos;
    };
    const char letras[] = {' ', '/', 'a'};
    std::vector<std::string_view> pedacos;
    std::uint32_t sorteio = 12345;
    std::size_t todos = 1;  // the texts of the three letters of the length
    for (std::size_t tamanho = 1; tamanho <= 70; ++tamanho) {
        // Every text of the three letters up to 8 bytes; beyond, 300 of each length.
        todos *= tamanho <= 8 ? 3 : 1;
        const std::size_t textos = tamanho <= 8 ? todos : 300;
        for (std::size_t numero = 0; numero < textos; ++numero) {
            std::string texto;
            for (std::size_t k = 0, resto = numero; k < tamanho; ++k) {
                if (tamanho <= 8) {
                    texto += letras[resto % 3];
                    resto /= 3;
                } else {
                    sorteio = sorteio * 1103515245 + 12345;
                    texto += letras[(sorteio >> 16) % 3];
                }
            }
            for (const std::string_view separador : {" / ", "/", " /", "/ / "}) {
                corta(texto, separador, pedacos);
                ASSERT_EQ(pelaBusca(texto, separador), pedacos)
                    << "\"" << texto << "\" em \"" << separador << "\"";
            }
        }
    }
}

// An empty separator occurs everywhere: cutting at it could never end.
TEST(TextoDeathTest, SeparadorVazioParaOPrograma) {
    std::vector<std::string_view> pedacos;
    EXPECT_DEATH(corta("abc", "", pedacos), "erro interno em corta");
}

TEST(Texto, LeInteiroAceitaDecimais) {
    struct Caso {
        std::string_view texto;
        std::int64_t esperado;
    };
    const Caso casos[] = {
        {"0", 0},
        {"152", 152},
        {"045", 45},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"00000000000000000000000001", 1},  // leading zeros do not count towards the range
        {"999999999999999999", 999999999999999999},
        {"+999999999999999999", 999999999999999999},
        {"1000000000000000000", 1000000000000000000},
    };
    for (const Caso& caso : casos) {
        const InteiroLido lido = leInteiro(caso.texto);
        EXPECT_EQ(ErroInteiro::nenhum, lido.erro) << "caso: " << caso.texto;
        EXPECT_EQ(caso.esperado, lido.valor) << "caso: " << caso.texto;
    }
}

TEST(Texto, LeInteiroRecusaOQueNaoEDecimal) {
    struct Caso {
        std::string_view texto;
        ErroInteiro esperado;
    };
    const Caso casos[] = {
        {"", ErroInteiro::naoDecimal},
        {"+", ErroInteiro::naoDecimal},
        {"-", ErroInteiro::naoDecimal},
        {"+-5", ErroInteiro::naoDecimal},
        {"--5", ErroInteiro::naoDecimal},
        {"1 ", ErroInteiro::naoDecimal},
        {" 1", ErroInteiro::naoDecimal},
        {"1,5", ErroInteiro::naoDecimal},
        {"1.5", ErroInteiro::naoDecimal},
        {"1e3", ErroInteiro::naoDecimal},
        {"\xD9\xA1\xD9\xA2", ErroInteiro::naoDecimal},  // Arabic-Indic digits one and two
        {"0x10", ErroInteiro::naoDecimal},
        {"9223372036854775808", ErroInteiro::foraDoIntervalo},
        {"-9223372036854775809", ErroInteiro::foraDoIntervalo},
        {"99999999999999999999999", ErroInteiro::foraDoIntervalo},
        {"+9223372036854775808", ErroInteiro::foraDoIntervalo},
    };
    for (const Caso& caso : casos) {
        const InteiroLido lido = leInteiro(caso.texto);
        EXPECT_EQ(caso.esperado, lido.erro) << "caso: " << caso.texto;
        EXPECT_EQ(0, lido.valor) << "caso: " << caso.texto;
    }
}

TEST(Texto, LeInteiroSemPontosLeComoSeOsPontosFossemRemovidos) {
    struct Caso {
        std::string_view texto;
        ErroInteiro erro;
        std::int64_t esperado;
    };
    constexpr auto ok = ErroInteiro::nenhum;
    constexpr auto naoDecimal = ErroInteiro::naoDecimal;
    const Caso casos[] = {
        {"1.2.3", ok, 123},
        {"9.87", ok, 987},
        {"987", ok, 987},
        {".-5", ok, -5},  // the sign may follow dots, as it would once they are gone
        {"-.5.", ok, -5},
        {"9.223.372.036.854.775.807", ok, std::numeric_limits<std::int64_t>::max()},
        {"-9.223.372.036.854.775.808", ok, std::numeric_limits<std::int64_t>::min()},
        {"0.000.000.000.000.000.000.001", ok, 1},
        {"999.999.999.999.999.999", ok, 999999999999999999},
        {"+1.000", ok, 1000},
        {"9.223.372.036.854.775.808", ErroInteiro::foraDoIntervalo, 0},
        {"", naoDecimal, 0},
        {".", naoDecimal, 0},
        {"-.", naoDecimal, 0},
        {"1,234", naoDecimal, 0},
        {"5.-3", naoDecimal, 0},
        {"1 234", naoDecimal, 0},
        {"99.999.999.999.999.999.999x", naoDecimal, 0},  // not decimal comes before too long
    };
    for (const Caso& caso : casos) {
        const InteiroLido lido = leInteiroSemPontos(caso.texto);
        EXPECT_EQ(caso.erro, lido.erro) << "caso: " << caso.texto;
        EXPECT_EQ(caso.esperado, lido.valor) << "caso: " << caso.texto;
    }
}

// The digits of a short number are read by a plain loop, and those of a long one by checked
// steps: every count of digits, on both sides of each power of ten, signed, with leading zeros
// and with its thousands grouped.
TEST(Texto, LeInteiroDeTodoTamanho) {
    const auto agrupado = [](const std::string& digitos) {
        std::string texto;
        for (std::size_t k = 0; k < digitos.size(); ++k) {
            if (k > 0 && (digitos.size() - k) % 3 == 0) texto += '.';
            texto += digitos[k];
        }
        return texto;
    };
    std::int64_t potencia = 1;
    for (int expoente = 0; expoente <= 18; ++expoente) {
        for (const std::int64_t valor : {potencia - 1, potencia, potencia + 1}) {
            const std::string digitos = std::to_string(valor);
            for (const std::string& texto : {digitos, "+" + digitos, "-" + digitos, "0" + digitos,
                                             std::string(19 - digitos.size(), '0') + digitos}) {
                const std::int64_t esperado = texto.starts_with('-') ? -valor : valor;
                EXPECT_EQ(esperado, leInteiro(texto).valor) << "caso: " << texto;
                EXPECT_EQ(ErroInteiro::nenhum, leInteiro(texto).erro) << "caso: " << texto;
                EXPECT_EQ(esperado, leInteiroSemPontos(texto).valor) << "caso: " << texto;
            }
            EXPECT_EQ(valor, leInteiroSemPontos(agrupado(digitos)).valor) << agrupado(digitos);
        }
        if (expoente < 18) potencia *= 10;
    }
}

// Fields of up to eight bytes are read as words: both readings give what the full one, digit
// by digit, gives, for each field alone, where a read past it is out of bounds, and amid digits
// and dots that would change its value if a byte of them were read.
TEST(Texto, LeInteiroComoALeituraCompleta) {
    const std::string_view fixos[] = {
        // Dots in the usual groups and elsewhere.
        "0", "7", "42", "999", ".123", "..12", "1.", "1..2", ".", "..", "........", "1.2", "12.34",
        "1.234", "12.345", "123.456", "1234.567", "12.3456", "123.4567", "12345678", "99999999",
        "00000000", "99.999.99", "1.234.567", "12.345.678", "999.999.999",
        // Signs, and the bytes beside "0" and "9" in the table and with the high bit set ("\256"
        // is a dot's).
        "+1", "-1", "+.1", "-1.234", ".-5", "1+", "1-2", "1234567a", "a", "1/", "1:", "/0", ":9",
        "1 ", " 1", "\261", "1\271", "\2001", "\377\377\377\377\377\377\377\377", "5.\256123",
        // The edges of the 64-bit range.
        "999999999999999999", "9999999999999999999", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "+9223372036854775807",
        "9.223.372.036.854.775.807", "9.223.372.036.854.775.808", "-9.223.372.036.854.775.808",
        "00000000000000000009", "0000000000000000000000009223372036854775807"};
    std::vector<std::string> campos(std::begin(fixos), std::end(fixos));
    // Every length up to twenty, plain and with each byte made a dot, a sign or a letter.
    const std::string_view algarismos = "98765432109876543210";
    for (std::size_t tamanho = 1; tamanho <= algarismos.size(); ++tamanho) {
        const std::string campo(algarismos.substr(0, tamanho));
        campos.push_back(campo);
        for (std::size_t k = 0; k < tamanho; ++k) {
            for (const char outro : {'.', '-', 'x'}) {
                std::string mudado = campo;
                mudado[k] = outro;
                campos.push_back(mudado);
            }
        }
    }
    const auto confere = [](std::string_view texto) {
        const InteiroLido completa = inteiros::leituraCompleta(texto);
        const InteiroLido lido = leInteiro(texto);
        EXPECT_EQ(completa.erro, lido.erro) << "caso: " << escapaControles(texto);
        EXPECT_EQ(completa.valor, lido.valor) << "caso: " << escapaControles(texto);
        const InteiroLido semPontos = inteiros::leituraCompletaSemPontos(texto);
        const InteiroLido lidoSemPontos = leInteiroSemPontos(texto);
        EXPECT_EQ(semPontos.erro, lidoSemPontos.erro) << "sem pontos: " << escapaControles(texto);
        EXPECT_EQ(semPontos.valor, lidoSemPontos.valor) << "sem pontos: " << escapaControles(texto);
    };
    for (const std::string& campo : campos) {
        const std::vector<char> so(campo.begin(), campo.end());
        confere(std::string_view(so.data(), so.size()));
        for (const std::string_view vizinhos : {"99999999", "........", "1.2.3.4."}) {
            const std::string linha = std::string(vizinhos) + campo + std::string(vizinhos);
            const std::string_view texto =
                std::string_view(linha).substr(vizinhos.size(), campo.size());
            confere(texto);
            // With bytes before it, a short field may be read by a load that starts before it.
            const InteiroLido semPontos = inteiros::leituraCompletaSemPontos(texto);
            const InteiroLido comQuatroAntes = leInteiroSemPontosComQuatroAntes(texto);
            EXPECT_EQ(semPontos.erro, comQuatroAntes.erro)
                << "com vizinhos: " << escapaControles(linha);
            EXPECT_EQ(semPontos.valor, comQuatroAntes.valor)
                << "com vizinhos: " << escapaControles(linha);
        }
    }
}

TEST(Texto, AcrescentaHexadecimal) {
    struct Caso {
        std::uint32_t valor;
        int algarismos;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {0x1B, 2, "1B"},     {0, 2, "00"},          {0xAD, 4, "00AD"},
        {0x202E, 4, "202E"}, {0xE0001, 4, "E0001"}, {0xFFFFFFFF, 2, "FFFFFFFF"},
    };
    for (const Caso& caso : casos) {
        std::string texto = "x";  // appended to what is there
        acrescentaHexadecimal(texto, caso.valor, caso.algarismos);
        EXPECT_EQ(caso.esperado, std::string_view(texto).substr(1)) << "caso: " << caso.valor;
        EXPECT_EQ('x', texto.front());
    }
}

TEST(Texto, Decimal) {
    struct Caso {
        std::int64_t valor;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {0, "0"},
        {-5, "-5"},
        {1234567, "1234567"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.esperado, decimal(caso.valor)) << "caso: " << caso.valor;
    }
    // Digits are written two at a time: every count of digits, odd and even, on both sides of
    // each power of ten.
    std::int64_t potencia = 1;
    for (int expoente = 0; expoente <= 18; ++expoente) {
        for (const std::int64_t valor : {potencia - 1, potencia, potencia + 1}) {
            EXPECT_EQ(std::to_string(valor), decimal(valor));
            EXPECT_EQ(std::to_string(-valor), decimal(-valor));
        }
        if (expoente < 18) potencia *= 10;
    }
    // The count of digits is looked up by bit length: both edges of every length, across 2^32.
    for (int bits = 1; bits <= 62; ++bits) {
        const std::int64_t menor = std::int64_t{1} << bits;
        for (const std::int64_t valor : {menor - 1, menor}) {
            EXPECT_EQ(std::to_string(valor), decimal(valor));
        }
    }
}

TEST(Texto, EscapaControlesMostraOsControlesEOsBytesInvalidos) {
    const struct {
        std::string_view texto;
        std::string_view escapado;
    } casos[] = {
        {"resultado 2024.csv", "resultado 2024.csv"},
        {"açaí ñ 日本 🗳", "açaí ñ 日本 🗳"},
        {"a\rb\tc\nd", "a\\rb\\tc\\x0Ad"},
        {std::string_view("\0\x1f\x7f", 3), "\\x00\\x1F\\x7F"},
        {"\x1b[1A\x1b[2K", "\\x1B[1A\\x1B[2K"},
        // C1 controls as their code, U+0080 to U+009F; U+00A0 is no control.
        {"\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\x80\\x9B\\x9F\xc2\xa0"},
        // A byte that is not UTF-8 as the byte, and what follows it for what it is.
        {"\x9b[2J", "\\x9B[2J"},
        {"relat\xf3rio", "relat\\xF3rio"},
        {"\xe9\xc3\xa9", "\\xE9é"},
        {"\xc3", "\\xC3"},
        // A C1 code inside a valid character is part of it: "ś" is C5 9B.
        {"\xc5\x9b", "\xc5\x9b"},
        // Format characters, invisible or reordering, by their code of four digits or more: the
        // right-to-left override, the zero-width space and joiner, the byte-order mark, the soft
        // hyphen, and a language tag beyond the first plane.
        {"foto\u202Egpj.exe", "foto\\u{202E}gpj.exe"},
        {"Ana\u200B Lima\u200D", "Ana\\u{200B} Lima\\u{200D}"},
        {"\uFEFFnome.csv", "\\u{FEFF}nome.csv"},
        {"Ma\u00ADria", "Ma\\u{00AD}ria"},
        {"\U000E0001x", "\\u{E0001}x"},
        // Marks, blanks and separators that are no format characters stay as they are.
        {"Jose\u0301 \u00A0\u2028", "Jose\u0301 \u00A0\u2028"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.escapado, escapaControles(caso.texto)) << "texto: " << caso.escapado;
    }
}

TEST(Texto, EscapaControlesGuardandoOsFinsDeLinha) {
    const struct {
        std::string_view texto;
        std::string_view mostrado;
    } casos[] = {
        {"", ""},
        {"José da Conceição", "José da Conceição"},
        {"linha\n", "linha\n"},  // the line feeds the reports write
        {"M\x1B[1A\x1B[2K\r", "M\\x1B[1A\\x1B[2K\\r"},
        {"a\tb\x7F\x01", "a\\tb\\x7F\\x01"},
        {std::string_view("\0z", 2), "\\x00z"},
        {"\xC2\x9B"
         "2J",
         "\\x9B2J"},                                         // U+009B, the 8-bit CSI
        {"\xC2\x80\xC2\x9F\xC2\xA0", "\\x80\\x9F\xC2\xA0"},  // C1 ends before U+00A0
        {"\xC3\x9B", "\xC3\x9B"},                            // Û: 9B as a trailing byte
        {"fim\xC2", "fim\\xC2"},                             // a cut character shows its byte
    };
    for (const auto& caso : casos) {
        std::string mostrado = "antes ";
        escapaControles(caso.texto, mostrado, FimDeLinha::guarda);
        EXPECT_EQ("antes " + std::string(caso.mostrado), mostrado) << "texto: " << caso.texto;
    }
}

}  // namespace
}  // namespace apurix
