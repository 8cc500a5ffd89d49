// Tests of the election records: links, candidate report lines, party and coalition figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Destino.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

constexpr std::int64_t maximo = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();

// Owns the records of a small election and links both sides, as the loader does. Names are
// views, so callers pass string literals, which outlive the records.
struct Eleicao {
    // The room that the operations the loader calls are given for the lists, declared first as
    // the records view it.
    Arena arena;
    std::deque<Candidato> candidatos;
    std::deque<Partido> partidos;
    std::deque<Coligacao> coligacoes;

    Coligacao& coligacao() { return coligacoes.emplace_back(); }

    Partido& partido(std::string_view nome, Coligacao& coligacao) {
        Partido& p = partido(nome);
        coligacao.setPartido(p);
        p.setColigacao(coligacao);
        return p;
    }

    // A party of its own coalition, alone in it.
    Partido& partidoSozinho(std::string_view nome) { return partido(nome, coligacao()); }

    // A party linked to nothing.
    Partido& partido(std::string_view nome) { return partidos.emplace_back(nome); }

    Candidato& candidato(std::string_view nome, std::int64_t votos, Partido& p,
                         bool eleito = false) {
        Candidato& c = candidatos.emplace_back(eleito, 1, nome, votos);
        p.setCandidato(c);
        c.setPartido(p);
        return c;
    }
};

// A destination with a room of `espaco` bytes of its own, as the console's block is, followed by
// bytes that must stay as they were: a piece that does not fit sends what the room holds to the
// text, and then itself.
class DestinoComEspaco final : public Destino {
  public:
    explicit DestinoComEspaco(std::size_t espaco) : espaco(espaco), bloco(espaco + guarda, '#') {
        cursor = bloco.data();
        fim = bloco.data() + espaco;
    }

    // What was written, and whether the room kept to its bounds.
    std::string texto() const {
        const std::string_view depois = std::string_view(bloco).substr(espaco);
        if (depois != std::string(guarda, '#')) return "escrito além do espaço: " + bloco;
        return enviado + std::string(bloco.data(), static_cast<std::size_t>(cursor - bloco.data()));
    }

  private:
    static constexpr std::size_t guarda = 64;

    void transborda(std::string_view pedaco) override {
        enviado.append(bloco.data(), cursor);
        enviado += pedaco;
        cursor = bloco.data();
    }

    std::size_t espaco;
    std::string bloco;
    std::string enviado;
};

// A report line written into a room of its own of every size, from none to past the whole line
// and its numbers' longest: the same text whether it fits, whole or in part, and nothing beyond
// the room.
template <typename Escreve>
void esperaEmTodoEspaco(std::string_view esperado, Escreve escreve) {
    for (std::size_t espaco = 0; espaco <= esperado.size() + 2 * maiorDecimal + 4; ++espaco) {
        DestinoComEspaco destino(espaco);
        escreve(destino);
        EXPECT_EQ(esperado, destino.texto()) << "caso: " << esperado << ", espaço " << espaco;
    }
}

struct Voto {
    std::int64_t votos;
    bool eleito;
};

struct Membro {
    std::string_view nome;
    std::vector<Voto> candidatos;
};

TEST(Candidato, GuardaOQueRecebeNoConstrutor) {
    const std::string_view nome = "MARIA";
    const Candidato eleita(true, 13, nome, 152);
    EXPECT_TRUE(eleita.isEleito());
    EXPECT_EQ("MARIA", eleita.getNome());
    EXPECT_EQ(152, eleita.getVotos());
    EXPECT_EQ("MARIA", eleita.getCandidato());

    const std::string_view vazio = "";
    const Candidato outro(false, 0, vazio, -7);
    EXPECT_FALSE(outro.isEleito());
    EXPECT_EQ("", outro.getNome());
    EXPECT_EQ(-7, outro.getVotos());
    EXPECT_EQ("", outro.getCandidato());
}

// A program that links the records alone may well make them from texts that do not last.
TEST(Candidato, GuardaUmaCopiaDoNome) {
    std::deque<Candidato> candidatos;
    std::deque<Partido> partidos;
    for (int k = 0; k < 3; ++k) {
        const std::string nome = "CANDIDATA NÚMERO " + std::to_string(k) + " DA CONCEIÇÃO";
        candidatos.emplace_back(false, k, nome, k);
        partidos.emplace_back("PARTIDO " + std::to_string(k) + " DE NOME LONGO O BASTANTE");
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ("CANDIDATA NÚMERO " + std::to_string(k) + " DA CONCEIÇÃO",
                  candidatos[static_cast<std::size_t>(k)].getNome());
        EXPECT_EQ("PARTIDO " + std::to_string(k) + " DE NOME LONGO O BASTANTE",
                  partidos[static_cast<std::size_t>(k)].getNome());
    }
}

TEST(Candidato, PosicaoEAUltimaGuardada) {
    Eleicao e;
    Candidato& c = e.candidato("ANA", 10, e.partidoSozinho("AAA"));
    c.setPosicao(3);
    c.setPosicao(1);
    EXPECT_EQ(1, c.getPosicao());
}

// A record keeps its values in fields narrower than their types: each value of the type comes
// back as it was stored, those at the fields' edges and beyond them included, and the wide ones
// leave the other fields of the record as they were.
TEST(Candidato, ValoresDeQualquerTamanhoVoltamComoForamGuardados) {
    constexpr std::int64_t bit30 = std::int64_t{1} << 30;
    constexpr std::int64_t bit32 = std::int64_t{1} << 32;
    const std::int64_t valores[] = {1,      2,         bit30 - 1, bit30, -bit30 + 1,
                                    -bit30, bit32 - 2, bit32 - 1, bit32, 0,
                                    -1,     maximo,    minimo};
    for (const std::int64_t valor : valores) {
        for (const bool eleito : {false, true}) {
            const Candidato c(eleito, valor, std::string_view("ANA"), valor);
            EXPECT_EQ(eleito, c.isEleito()) << "número " << valor;
            EXPECT_EQ(valor, c.getVotos()) << "número " << valor;
            EXPECT_EQ("ANA", c.getNome()) << "número " << valor;
            EXPECT_EQ(nullptr, c.partidoLigado()) << "número " << valor;
            EXPECT_DEATH(c.getPosicao(), "erro interno em getPosicao") << "número " << valor;
        }
        Eleicao e;
        Candidato& c = e.candidato("ANA", 10, e.partidoSozinho("AAA"), true);
        c.setPosicao(valor);
        EXPECT_EQ(valor, c.getPosicao()) << "posição " << valor;
        // A narrow value after a wide one, and the reverse, replaces it.
        c.setPosicao(7);
        EXPECT_EQ(7, c.getPosicao()) << "posição " << valor;
        c.setPosicao(valor);
        EXPECT_EQ(valor, c.getPosicao()) << "posição " << valor;
        EXPECT_TRUE(c.isEleito()) << "posição " << valor;
        EXPECT_EQ("ANA (AAA, 10 votos) - Coligação ", c.imprimeCandidato()) << "posição " << valor;
    }
}

// The party is found from the candidate, wherever either lies: beside it in one arena, or far
// off, as a candidate on the stack is from a party on the heap.
TEST(Candidato, PartidoLigadoDeQualquerLugar) {
    Eleicao e;
    Arena arena;
    Partido& perto = arena.cria<Partido>(arena, "PERTO");
    perto.setColigacao(arena.cria<Coligacao>());
    Partido& longe = e.partidoSozinho("LONGE");
    Candidato& noArena = arena.cria<Candidato>(arena, false, 1, "ANA", 10);
    Candidato naPilha(false, 2, std::string_view("BIA"), 20);
    for (Candidato* c : {&noArena, &naPilha}) {
        const std::string nome(c->getNome());
        for (Partido* p : {&perto, &longe, &perto, &longe}) {
            c->setPartido(*p);
            EXPECT_EQ(p, c->partidoLigado()) << nome << " em " << p->getNome();
            EXPECT_EQ(nome + " (" + p->getPartido() + ", " + std::to_string(c->getVotos()) +
                          " votos) - Coligação ",
                      c->imprimeCandidato())
                << nome << " em " << p->getNome();
        }
    }
}

TEST(CandidatoDeathTest, PosicaoNuncaGuardadaParaOPrograma) {
    Eleicao e;
    const Candidato& c = e.candidato("ANA", 10, e.partidoSozinho("AAA"));
    EXPECT_DEATH(c.getPosicao(), "erro interno em getPosicao");
}

TEST(CandidatoDeathTest, LinhaSemPartidoOuSemColigacaoParaOPrograma) {
    Eleicao e;
    const Candidato& semPartido = e.candidatos.emplace_back(false, 1, std::string_view("ANA"), 10);
    EXPECT_DEATH(semPartido.imprimeCandidato(), "erro interno em imprimeCandidato");

    const Candidato& semColigacao = e.candidato("BIA", 20, e.partido("AAA"));
    EXPECT_DEATH(semColigacao.imprimeCandidato(), "erro interno em imprimeCandidato");
}

TEST(Candidato, LinhaDoRelatorio) {
    // The candidate's party is the first member bearing `partido`; with none, a party outside
    // the list that still points to the coalition.
    struct Caso {
        std::string_view nome;
        std::string_view partido;
        std::int64_t votos;
        std::vector<std::string_view> membros;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {"MARIA",
         "BBB",
         152,
         {"AAA", "BBB", "CCC"},
         "MARIA (BBB, 152 votos) - Coligação AAA / BBB / CCC"},
        {"JOÃO", "AAA", 87, {"AAA"}, "JOÃO (AAA, 87 votos) - Coligação "},
        {"JOÃO", "AAA", 87, {}, "JOÃO (AAA, 87 votos) - Coligação "},
        {"ANA", "AAA", 10, {"AAA", "BBB", "AAA"}, "ANA (AAA, 10 votos) - Coligação AAABBB / AAA"},
        {"ZÉ", "CCC", 0, {"AAA", "CCC"}, "ZÉ (CCC, 0 votos) - Coligação AAA / CCC"},
        {"ZÉ", "CCC", -7, {"AAA", "CCC"}, "ZÉ (CCC, -7 votos) - Coligação AAA / CCC"},
        {"LUÍS",
         "AÇÃO",
         1234567,
         {"AÇÃO", "UNIÃO"},
         "LUÍS (AÇÃO, 1234567 votos) - Coligação AÇÃO / UNIÃO"},
        {"", "AAA", 5, {"AAA"}, " (AAA, 5 votos) - Coligação "},
    };
    for (const Caso& caso : casos) {
        Eleicao e;
        Coligacao& coligacao = e.coligacao();
        Partido* proprio = nullptr;
        for (std::string_view membro : caso.membros) {
            Partido& p = e.partido(membro, coligacao);
            if (proprio == nullptr && membro == caso.partido) proprio = &p;
        }
        if (proprio == nullptr) {
            proprio = &e.partido(caso.partido);
            proprio->setColigacao(coligacao);
        }
        const Candidato& c = e.candidato(caso.nome, caso.votos, *proprio);
        EXPECT_EQ(caso.esperado, c.imprimeCandidato()) << "caso: " << caso.esperado;
        // Appended to a line already begun, the same text follows what was there.
        std::string linha = "7 - ";
        DestinoEmTexto destino(linha);
        c.imprimeCandidato(destino);
        EXPECT_EQ("7 - " + std::string(caso.esperado), linha) << "caso: " << caso.esperado;
        esperaEmTodoEspaco(caso.esperado, [&c](Destino& d) { c.imprimeCandidato(d); });
    }
}

TEST(Candidato, LinhaUsaOSegundoPartido) {
    Eleicao e;
    Coligacao& primeira = e.coligacao();
    Partido& aaa = e.partido("AAA", primeira);
    e.partido("BBB", primeira);
    Coligacao& segunda = e.coligacao();
    e.partido("CCC", segunda);
    Partido& ddd = e.partido("DDD", segunda);

    Candidato& c = e.candidato("MARIA", 152, aaa);
    EXPECT_EQ("MARIA (AAA, 152 votos) - Coligação AAA / BBB", c.imprimeCandidato());
    c.setPartido(ddd);
    EXPECT_EQ("MARIA (DDD, 152 votos) - Coligação CCC / DDD", c.imprimeCandidato());
}

TEST(Coligacao, NomesDosPartidos) {
    struct Caso {
        std::vector<std::string_view> membros;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {{"AAA"}, "AAA"},
        {{"AAA", "BBB"}, "AAA / BBB"},
        {{}, ""},
        {{"A", "B", "A"}, "AB / A"},
        {{"A", "A"}, "AA"},
        // É decomposed equals the last É, so no separator follows it.
        {{"E\xCC\x81", "B", "\xC3\x89"},
         "E\xCC\x81"
         "B / \xC3\x89"},
        // Case and blanks count: these names all differ from the last one.
        {{"a", "A ", "A"}, "a / A  / A"},
    };
    for (const Caso& caso : casos) {
        Eleicao e;
        Coligacao& coligacao = e.coligacao();
        for (std::string_view membro : caso.membros) e.partido(membro, coligacao);
        EXPECT_EQ(caso.esperado, coligacao.nomesDosPartidos()) << "caso: " << caso.esperado;
    }
}

TEST(Partido, NovoPartido) {
    Eleicao e;
    const Partido& p = e.partido("AAA");
    EXPECT_EQ("AAA", p.getNome());
    EXPECT_EQ("AAA", p.getPartido());
    EXPECT_TRUE(p.getCandidato().empty());
    EXPECT_EQ(nullptr, p.getColigacao());

    const Partido& semNome = e.partido("");
    EXPECT_EQ("", semNome.getNome());
    EXPECT_EQ("", semNome.getPartido());
}

TEST(Partido, LigacoesRepetidasOuTrocadas) {
    Eleicao e;
    Partido& p = e.partidoSozinho("AAA");
    Candidato& c = e.candidato("ANA", 10, p, true);
    p.setCandidato(c);
    EXPECT_EQ((std::vector<Candidato*>{&c, &c}), p.getCandidato());

    Coligacao& outra = e.coligacao();
    outra.setPartido(p);
    outra.setPartido(p);
    EXPECT_EQ((std::vector<Partido*>{&p, &p}), outra.getPartido());

    p.setColigacao(outra);
    EXPECT_EQ(&outra, p.getColigacao());
}

TEST(Partido, ImprimePartidoJuntaAsLinhas) {
    Eleicao e;
    Coligacao& coligacao = e.coligacao();
    Partido& aaa = e.partido("AAA", coligacao);
    e.partido("BBB", coligacao);
    EXPECT_EQ("", aaa.imprimePartido());

    e.candidato("MARIA", 152, aaa, true);
    e.candidato("JOÃO", 87, aaa);
    EXPECT_EQ(
        "\nMARIA (AAA, 152 votos) - Coligação AAA / BBB"
        "\nJOÃO (AAA, 87 votos) - Coligação AAA / BBB",
        aaa.imprimePartido());
}

TEST(Partido, VotacaoNominal) {
    struct Caso {
        std::vector<Voto> candidatos;
        std::int64_t votos;
        std::int64_t eleitos;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {{{500, true}, {450, true}}, 950, 2, "950 votos, 2 candidatos eleitos"},
        {{{800, false}, {70, false}}, 870, 0, "870 votos, 0 candidato eleito"},
        {{}, 0, 0, "0 votos, 0 candidato eleito"},
        // Votes of the candidates not elected count as well.
        {{{100, true}, {50, false}}, 150, 1, "150 votos, 1 candidato eleito"},
        {{{1, true}, {1, true}, {1, true}}, 3, 3, "3 votos, 3 candidatos eleitos"},
        {{{-5, false}, {3, false}}, -2, 0, "-2 votos, 0 candidato eleito"},
    };
    for (const Caso& caso : casos) {
        Eleicao e;
        Partido& p = e.partidoSozinho("AAA");
        for (const Voto& v : caso.candidatos) e.candidato("X", v.votos, p, v.eleito);
        EXPECT_EQ(caso.votos, p.qtdVotosNominais()) << "caso: " << caso.esperado;
        EXPECT_EQ(caso.votos, p.votacaoNominalInt()) << "caso: " << caso.esperado;
        EXPECT_EQ(caso.eleitos, p.qtdCandidatosEleitos()) << "caso: " << caso.esperado;
        EXPECT_EQ(caso.esperado, p.votacaoNominal()) << "caso: " << caso.esperado;
        esperaEmTodoEspaco(caso.esperado, [&p](Destino& d) { p.votacaoNominal(d); });
    }
}

TEST(Coligacao, ImprimeColigacao) {
    struct Caso {
        std::vector<Membro> membros;
        std::int64_t votos;
        std::int64_t eleitos;
        std::string_view esperado;
    };
    const Caso casos[] = {
        {{{"AB", {{400, true}, {100, false}}}, {"CD", {{300, true}}}, {"EF", {{160, true}}}},
         960,
         3,
         "Coligacao: AB / CD / EF, 960 votos, 3 candidatos eleitos"},
        {{{"AB", {{870, false}}}}, 870, 0, "Coligacao: AB, 870 votos, 0 candidato eleito"},
        {{}, 0, 0, "Coligacao: , 0 votos, 0 candidato eleito"},
        // Two elected in different parties make a plural.
        {{{"AB", {{10, true}}}, {"CD", {{20, true}}}},
         30,
         2,
         "Coligacao: AB / CD, 30 votos, 2 candidatos eleitos"},
        // A party without candidates is named and adds nothing.
        {{{"AB", {{50, true}}}, {"CD", {}}},
         50,
         1,
         "Coligacao: AB / CD, 50 votos, 1 candidato eleito"},
        {{{"UNIÃO", {{7, false}}}}, 7, 0, "Coligacao: UNIÃO, 7 votos, 0 candidato eleito"},
    };
    for (const Caso& caso : casos) {
        Eleicao e;
        Coligacao& coligacao = e.coligacao();
        for (const Membro& membro : caso.membros) {
            Partido& p = e.partido(membro.nome, coligacao);
            for (const Voto& v : membro.candidatos) e.candidato("X", v.votos, p, v.eleito);
        }
        EXPECT_EQ(caso.votos, coligacao.totaldeVotosColigacao()) << "caso: " << caso.esperado;
        EXPECT_EQ(caso.eleitos, coligacao.totaldeCandidatosEleitos()) << "caso: " << caso.esperado;
        EXPECT_EQ(caso.esperado, coligacao.imprimeColigacao()) << "caso: " << caso.esperado;
        std::string linha = "7 - ";
        DestinoEmTexto destino(linha);
        coligacao.imprimeColigacao(destino);
        EXPECT_EQ("7 - " + std::string(caso.esperado), linha) << "caso: " << caso.esperado;
        esperaEmTodoEspaco(caso.esperado,
                           [&coligacao](Destino& d) { coligacao.imprimeColigacao(d); });
    }
}

TEST(Coligacao, LigadoDuasVezesContaDuasVezes) {
    Eleicao e;
    Coligacao& coligacao = e.coligacao();
    Partido& ab = e.partido("AB", coligacao);
    Candidato& ana = e.candidato("ANA", 100, ab, true);
    ab.setCandidato(ana);
    EXPECT_EQ("200 votos, 2 candidatos eleitos", ab.votacaoNominal());

    coligacao.setPartido(ab);
    EXPECT_EQ("Coligacao: ABAB, 400 votos, 4 candidatos eleitos", coligacao.imprimeColigacao());
}

TEST(Coligacao, FigurasAcompanhamOQueFoiLigadoDepois) {
    Eleicao e;
    Coligacao& coligacao = e.coligacao();
    Partido& ab = e.partido("AB", coligacao);
    e.candidato("ANA", 100, ab, true);
    EXPECT_EQ("100 votos, 1 candidato eleito", ab.votacaoNominal());
    EXPECT_EQ("Coligacao: AB, 100 votos, 1 candidato eleito", coligacao.imprimeColigacao());

    e.candidato("BIA", 50, ab, true);
    Partido& cd = e.partido("CD", coligacao);
    e.candidato("CAIO", 25, cd);
    EXPECT_EQ("150 votos, 2 candidatos eleitos", ab.votacaoNominal());
    EXPECT_EQ(150, ab.votacaoNominalInt());
    EXPECT_EQ("Coligacao: AB / CD, 175 votos, 2 candidatos eleitos", coligacao.imprimeColigacao());
}

TEST(Partido, ListaDeCandidatosDeQualquerTamanho) {
    // The first candidate is held in place and the others in a block that doubles, or in room
    // reserved beforehand, which the list may outgrow: each length around those steps keeps the
    // order, the repeats and the sums.
    for (const std::uint32_t reservados : {0u, 1u, 3u, 10u})
        for (const std::size_t tamanho : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 17u, 64u, 65u}) {
            Eleicao e;
            Partido& p = e.partidoSozinho("AAA");
            if (tamanho > 0) p.setCandidato(e.candidato("ZECA", 1000, e.partido("X")));
            p.reservaCandidatos(reservados, e.arena);
            Candidato* tres[] = {&e.candidato("ANA", 1, e.partido("X"), true),
                                 &e.candidato("BIA", 10, e.partido("X")),
                                 &e.candidato("CAIO", 100, e.partido("X"), true)};
            std::vector<Candidato*> esperados(p.getCandidato());
            std::int64_t votos = p.qtdVotosNominais();
            std::int64_t eleitos = 0;
            for (std::size_t k = esperados.size(); k < tamanho; ++k) {
                // A, B, C, A, A, B, C, A, A...: a repeat right away and one further on.
                Candidato* c = tres[k % 4 == 3 ? 0 : k % 4];
                p.setCandidato(*c);
                esperados.push_back(c);
                votos += c->getVotos();
                eleitos += c->isEleito() ? 1 : 0;
            }
            EXPECT_EQ(tamanho, p.qtdCandidatos())
                << "tamanho " << tamanho << ", reservados " << reservados;
            EXPECT_EQ(esperados, p.getCandidato())
                << "tamanho " << tamanho << ", reservados " << reservados;
            EXPECT_EQ(votos, p.qtdVotosNominais())
                << "tamanho " << tamanho << ", reservados " << reservados;
            EXPECT_EQ(eleitos, p.qtdCandidatosEleitos())
                << "tamanho " << tamanho << ", reservados " << reservados;
        }
}

// The parties of one name take the same last candidates at once, from one block: every split of
// a run gives the list and the figures that attaching one by one gives, a sum out of the range
// on the way included, and a party that takes one more afterwards leaves the block as it was.
TEST(Partido, CandidatosAcrescentadosDeUmaVezContamComoUmAUm) {
    const std::vector<std::int64_t> votacoes[] = {
        {},
        {1, 2, 3},
        {maximo, 1, -5},  // back in the range at the end, out of it on the way
        {maximo, -1, 1},
        {-5, maximo, 4, 2},
        {minimo, -1},
        {minimo, 5, -6},
        {maximo, minimo, maximo, minimo},
        {maximo, maximo, minimo, minimo},
        {1, minimo, -1},
        {-1, minimo},
    };
    for (const std::vector<std::int64_t>& votos : votacoes) {
        for (std::size_t proprios = 0; proprios <= votos.size(); ++proprios) {
            for (const bool comLugar : {false, true}) {
                Eleicao e;
                Partido& outro = e.partido("X");
                std::vector<Candidato*> bloco;
                for (std::size_t k = 0; k < votos.size(); ++k) {
                    bloco.push_back(&e.candidatos.emplace_back(k % 2 == 0, 1, "C", votos[k]));
                }
                Partido& um = e.partido("UM");
                for (Candidato* c : bloco) um.setCandidato(*c);

                // With its own part in the block, or with a candidate of before in its own room.
                Partido& junto = e.partido("JUNTO");
                Candidato& antigo = e.candidatos.emplace_back(true, 1, "ANTIGO", 0);
                if (comLugar) {
                    junto.reservaCandidatosEm(std::span(bloco).first(proprios));
                } else {
                    junto.setCandidato(antigo);
                }
                std::vector<Candidato*> esperados =
                    comLugar ? std::vector<Candidato*>{} : std::vector<Candidato*>{&antigo};
                for (std::size_t k = 0; k < proprios; ++k) {
                    junto.setCandidato(*bloco[k]);
                    esperados.push_back(bloco[k]);
                }
                Partido::Parcela depois;
                for (std::size_t k = votos.size(); k-- > proprios;) depois.antepoe(*bloco[k]);
                const std::span<Candidato*> resto = std::span(bloco).subspan(proprios);
                junto.acrescentaCandidatos(resto, depois, e.arena);
                outro.acrescentaCandidatos(resto, depois, e.arena);
                esperados.insert(esperados.end(), resto.begin(), resto.end());

                const std::string caso = "votos de " + std::to_string(votos.size()) +
                                         " candidatos, " + std::to_string(proprios) + " próprios" +
                                         (comLugar ? " no bloco" : "");
                EXPECT_EQ(esperados, junto.getCandidato()) << caso;
                EXPECT_EQ(um.votosSomados(), junto.votosSomados()) << caso;
                EXPECT_EQ(um.qtdCandidatosEleitos() + (comLugar ? 0 : 1),
                          junto.qtdCandidatosEleitos())
                    << caso;
                std::vector<Candidato*> seus;
                seus.assign(resto.begin(), resto.end());
                EXPECT_EQ(seus, outro.getCandidato()) << caso;

                const std::vector<Candidato*> blocoAntes = bloco;
                junto.setCandidato(antigo);
                esperados.push_back(&antigo);
                EXPECT_EQ(esperados, junto.getCandidato()) << caso;
                EXPECT_EQ(blocoAntes, bloco) << caso;
                EXPECT_EQ(seus, outro.getCandidato()) << caso;
            }
        }
    }
}

// The length the loader checks before it makes a coalition: every name, " / " after each not
// equivalent to the last, and one byte past the longest text a record keeps for any more.
TEST(Coligacao, TamanhoDosNomesContaComoOsNomesSeJuntam) {
    const std::string grande(std::size_t{64} << 20, 'A');
    const std::string_view g = grande;
    const std::string_view menos1 = g.substr(1);
    const std::string_view menos4 = g.substr(4);
    // 63 names of 64 MiB, then the one given.
    const auto tantosE = [g](std::string_view ultimo) {
        std::vector<std::string_view> nomes(63, g);
        nomes.push_back(ultimo);
        return nomes;
    };
    const std::vector<bool> todosComoOUltimo(64, true);
    std::vector<bool> oPrimeiroNao = todosComoOUltimo;
    oPrimeiroNao[0] = false;
    const struct {
        std::vector<std::string_view> nomes;
        std::vector<bool> comoOUltimo;
        std::size_t esperado;
    } casos[] = {
        {{}, {}, 0},
        {{"A"}, {false}, 1},  // the last is never followed by a separator
        {{"A", "B"}, {false, true}, 5},
        {{"A", "B", "A"}, {true, false, true}, 6},
        {tantosE(menos1), todosComoOUltimo, maiorTexto},
        {tantosE(g), todosComoOUltimo, maiorTexto + 1},
        {tantosE(menos4), oPrimeiroNao, maiorTexto},
        {tantosE(menos1), oPrimeiroNao, maiorTexto + 1},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.esperado, Coligacao::tamanhoDosNomes(caso.nomes, caso.comoOUltimo))
            << caso.nomes.size() << " nomes";
    }
}

TEST(Coligacao, ListaDePartidosDeQualquerTamanho) {
    // Two members are held in place and the others in a block that doubles.
    for (const std::size_t tamanho : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 33u}) {
        Eleicao e;
        Coligacao& coligacao = e.coligacao();
        Partido* tres[] = {&e.partido("AAA"), &e.partido("BBB"), &e.partido("CCC")};
        std::vector<Partido*> esperados;
        for (std::size_t k = 0; k < tamanho; ++k) {
            Partido* p = tres[k % 4 == 3 ? 0 : k % 4];
            coligacao.setPartido(*p);
            esperados.push_back(p);
        }
        EXPECT_EQ(tamanho, coligacao.qtdPartidos()) << "tamanho " << tamanho;
        EXPECT_EQ(esperados, coligacao.getPartido()) << "tamanho " << tamanho;
    }
}

TEST(Coligacao, NomesGuardadosAcompanhamOsPartidosLigadosDepois) {
    // Everything is asked for after each new member, as a report would between two of them: a
    // text kept from before the member must not come back.
    constexpr int nenhum = -1;
    struct Passo {
        int membro;  // which of AAA, BBB and CCC is attached before the step's questions
        std::string_view nomes;
        std::string_view linhaDaColigacao;
        std::string_view linhaDoCandidato;
    };
    const Passo passos[] = {
        {nenhum, "", "Coligacao: , 0 votos, 0 candidato eleito",
         "ANA (AAA, 10 votos) - Coligação "},
        {0, "AAA", "Coligacao: AAA, 10 votos, 1 candidato eleito",
         "ANA (AAA, 10 votos) - Coligação "},
        {1, "AAA / BBB", "Coligacao: AAA / BBB, 10 votos, 1 candidato eleito",
         "ANA (AAA, 10 votos) - Coligação AAA / BBB"},
        {0, "AAABBB / AAA", "Coligacao: AAABBB / AAA, 20 votos, 2 candidatos eleitos",
         "ANA (AAA, 10 votos) - Coligação AAABBB / AAA"},
        {2, "AAA / BBB / AAA / CCC",
         "Coligacao: AAA / BBB / AAA / CCC, 20 votos, 2 candidatos eleitos",
         "ANA (AAA, 10 votos) - Coligação AAA / BBB / AAA / CCC"},
        {2, "AAA / BBB / AAA / CCCCCC",
         "Coligacao: AAA / BBB / AAA / CCCCCC, 20 votos, 2 candidatos eleitos",
         "ANA (AAA, 10 votos) - Coligação AAA / BBB / AAA / CCCCCC"},
    };
    Eleicao e;
    Coligacao& coligacao = e.coligacao();
    Partido* membros[] = {&e.partido("AAA"), &e.partido("BBB"), &e.partido("CCC")};
    membros[0]->setColigacao(coligacao);
    const Candidato& ana = e.candidato("ANA", 10, *membros[0], true);
    for (const Passo& passo : passos) {
        if (passo.membro != nenhum) coligacao.setPartido(*membros[passo.membro]);
        EXPECT_EQ(passo.nomes, coligacao.nomesGuardados()) << "passo: " << passo.nomes;
        EXPECT_EQ(passo.nomes, coligacao.nomesDosPartidos()) << "passo: " << passo.nomes;
        EXPECT_EQ(passo.linhaDaColigacao, coligacao.imprimeColigacao()) << "passo: " << passo.nomes;
        EXPECT_EQ(passo.linhaDoCandidato, ana.imprimeCandidato()) << "passo: " << passo.nomes;
    }
}

TEST(Coligacao, NomesGuardadosSobrevivemAOutrasColigacoes) {
    // The joined names of every coalition share one store: the end of some coalitions must not
    // take the text of the others with it, and a store emptied must serve again.
    for (int rodada = 0; rodada < 2; ++rodada) {
        Eleicao e;
        Coligacao& fica = e.coligacao();
        e.partido("AAA", fica);
        e.partido("BBB", fica);
        EXPECT_EQ("AAA / BBB", fica.nomesGuardados());
        {
            Eleicao passageira;
            Coligacao& vai = passageira.coligacao();
            passageira.partido("CCC", vai);
            passageira.partido("DDD", vai);
            EXPECT_EQ("CCC / DDD", vai.nomesGuardados());
        }
        EXPECT_EQ("AAA / BBB", fica.nomesGuardados()) << "rodada " << rodada;
        EXPECT_EQ("Coligacao: AAA / BBB, 0 votos, 0 candidato eleito", fica.imprimeColigacao())
            << "rodada " << rodada;
    }
}

TEST(PartidoDeathTest, SomaDeVotosForaDoIntervaloParaOPrograma) {
    Eleicao e;
    Partido& alto = e.partidoSozinho("ALTO");
    e.candidato("ANA", maximo, alto);
    e.candidato("BIA", 1, alto);
    EXPECT_EXIT(alto.qtdVotosNominais(), testing::ExitedWithCode(1),
                "apurix: a soma dos votos do partido \"ALTO\" ultrapassa o que o programa "
                "consegue contar");
    EXPECT_EXIT(alto.votacaoNominal(), testing::ExitedWithCode(1), "partido \"ALTO\" ultrapassa o");

    Partido& baixo = e.partidoSozinho("BAIXO");
    e.candidato("CAIO", minimo, baixo);
    e.candidato("DUDA", -1, baixo);
    EXPECT_EXIT(baixo.qtdVotosNominais(), testing::ExitedWithCode(1),
                "apurix: a soma dos votos do partido \"BAIXO\" ultrapassa o");

    // The name is shown as every name in a message is, its controls escaped.
    Partido& estranho = e.partidoSozinho("P\x1B[2J\u202E");
    e.candidato("CID", maximo, estranho);
    e.candidato("DUDA", 1, estranho);
    EXPECT_EXIT(estranho.qtdVotosNominais(), testing::ExitedWithCode(1),
                R"(partido "P\\x1B\[2J\\u\{202E\}" ultrapassa o)");
}

// What a load refuses is what the summaries would stop at: the first sum out of range as the
// members are added in list order, a member's own before the coalition's.
TEST(Coligacao, SomaForaDoIntervaloEAPrimeiraQueSai) {
    const std::string daColigacao = "a soma dos votos da coligação \"AAA / BBB / CCC\"";
    struct Caso {
        std::vector<std::int64_t> votos[3];  // of the candidates of AAA, BBB and CCC
        std::optional<std::string> fora;
    };
    const Caso casos[] = {
        {{{1}, {2}, {3}}, std::nullopt},
        {{{maximo}, {-1}, {1}}, std::nullopt},
        {{{maximo}, {1}, {-5}}, daColigacao},  // back in the range at the end, out of it on the way
        {{{minimo}, {0}, {-1}}, daColigacao},
        {{{1}, {maximo, 1}, {}}, "a soma dos votos do partido \"BBB\""},
        {{{maximo}, {1}, {maximo, 1}}, daColigacao},
        {{{}, {}, {minimo, -1}}, "a soma dos votos do partido \"CCC\""},
    };
    for (const Caso& caso : casos) {
        Eleicao e;
        Coligacao& coligacao = e.coligacao();
        const std::string_view nomes[] = {"AAA", "BBB", "CCC"};
        std::int64_t total = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            Partido& membro = e.partido(nomes[k], coligacao);
            for (const std::int64_t votos : caso.votos[k]) {
                e.candidato("X", votos, membro);
                if (!caso.fora) total += votos;
            }
        }
        EXPECT_EQ(caso.fora, coligacao.somaForaDoIntervalo()) << caso.fora.value_or("no intervalo");
        if (!caso.fora) {
            EXPECT_EQ(total, coligacao.totaldeVotosColigacao());
            // The summary's walk of both sums at once gives what each walk gives.
            const Coligacao::VotosEEleitos figuras = coligacao.votosEEleitos();
            EXPECT_EQ(total, figuras.votos);
            EXPECT_EQ(coligacao.totaldeCandidatosEleitos(), figuras.eleitos);
        }
    }
}

TEST(ColigacaoDeathTest, SomaDeVotosForaDoIntervaloParaOPrograma) {
    // Each party fits in 64 bits; only the coalition's sum does not.
    Eleicao e;
    Coligacao& alta = e.coligacao();
    e.candidato("ANA", maximo, e.partido("AAA", alta));
    e.candidato("BIA", 1, e.partido("BBB", alta));
    EXPECT_EXIT(alta.totaldeVotosColigacao(), testing::ExitedWithCode(1),
                "apurix: a soma dos votos da coligação \"AAA / BBB\" ultrapassa o que o programa "
                "consegue contar");
    EXPECT_EXIT(alta.imprimeColigacao(), testing::ExitedWithCode(1),
                "coligação \"AAA / BBB\" ultrapassa o");
    EXPECT_EXIT(alta.votosEEleitos(), testing::ExitedWithCode(1),
                "apurix: a soma dos votos da coligação \"AAA / BBB\" ultrapassa o");

    Coligacao& baixa = e.coligacao();
    e.candidato("CAIO", minimo, e.partido("CCC", baixa));
    e.candidato("DUDA", -1, e.partido("DDD", baixa));
    EXPECT_EXIT(baixa.totaldeVotosColigacao(), testing::ExitedWithCode(1),
                "apurix: a soma dos votos da coligação \"CCC / DDD\" ultrapassa o");
    EXPECT_EXIT(baixa.votosEEleitos(), testing::ExitedWithCode(1),
                "apurix: a soma dos votos da coligação \"CCC / DDD\" ultrapassa o");

    Coligacao& estranha = e.coligacao();
    e.candidato("EVA", maximo, e.partido("E\r", estranha));
    e.candidato("FABIO", 1, e.partido("F\u200B", estranha));
    EXPECT_EXIT(estranha.totaldeVotosColigacao(), testing::ExitedWithCode(1),
                R"(coligação "E\\r / F\\u\{200B\}" ultrapassa o)");
}

// Names are copied by loads and stores of a few sizes that overlap: every length copies its own
// bytes, in order, and touches none beside them.
TEST(Arena, CopiaTextosDeQualquerTamanho) {
    for (std::size_t tamanho = 0; tamanho <= 40; ++tamanho) {
        std::string texto;
        for (std::size_t k = 0; k < tamanho; ++k) texto.push_back(static_cast<char>('a' + k % 26));
        std::string destino(tamanho + 2, '#');
        char* const fim = copiaTexto(destino.data() + 1, texto);
        EXPECT_EQ(destino.data() + 1 + tamanho, fim) << "tamanho " << tamanho;
        EXPECT_EQ("#" + texto + "#", destino) << "tamanho " << tamanho;
    }
}

}  // namespace
}  // namespace apurix
