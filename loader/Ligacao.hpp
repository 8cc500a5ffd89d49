// The linking of candidates to their parties: a party found by name, or created with its
// coalition and the coalition's other parties, in the order the lines stand in the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"
#include "plataforma/Mascaras.hpp"
#include "plataforma/Tabela.hpp"

namespace apurix {

class Ligacao {
  public:
    /// Links into the lists, whose parties are found by name like the new ones. Records are made
    /// in `arena`.
    Ligacao(Arena& arena, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);

    Ligacao(const Ligacao&) = delete;
    Ligacao& operator=(const Ligacao&) = delete;

    /// Every party of that name takes the candidate, which keeps the last one; with none, the
    /// party is created, with its coalition when the line gives one. The parties take their
    /// candidates in `fecha`. False, with nothing made, when the coalition's names joined would
    /// be longer than a record keeps.
    [[nodiscard]] bool liga(Candidato& candidato, std::string_view nomeDoPartido,
                            const std::optional<std::string_view>& textoDaColigacao) {
        // Nearly every line names a party made at a line before: it is found among the recent
        // ones by its key alone, with no call.
        const Chave chave = chaveDe(nomeDoPartido);
        const std::size_t lugar = lugarDaLembranca(chave);
        const Lembranca* lembranca = &recentes[lugar];
        if (!guarda(*lembranca, chave, nomeDoPartido)) {
            lembranca = &recentes[lugar + 1];
            if (!guarda(*lembranca, chave, nomeDoPartido)) {
                return ligaDeNovo(candidato, nomeDoPartido, textoDaColigacao, lugar, nullptr);
            }
        }
        Chamados& conhecidos = *lembranca->chamados;
        if (Partido* const ultimo = conhecidos.ultimo) {
            ++conhecidos.ligados;
            candidato.setPartido(*ultimo);
            return true;
        }
        return ligaDeNovo(candidato, nomeDoPartido, textoDaColigacao, lugar, &conhecidos);
    }

    /// Attaches to their parties, in file order, the candidates linked since the start, which
    /// are `ligados`: each party's list is then sized once, for all of them, instead of grown.
    void fecha(std::span<Candidato* const> ligados);

  private:
    // A party of a name, and where its part starts among the candidates linked to the name
    // since the start: it takes every candidate from there on.
    struct Membro {
        Partido* partido;
        std::size_t inicio;
    };

    // The parties of a name borne by more than one, and the block where the candidates of the
    // name lie in file order once they are attached: every party views its part of it, to the
    // end, so that a candidate of many parties of one name costs one place.
    struct Demais {
        Partido* primeiro;  // the name's first party, whose part starts at its first candidate
        std::vector<Membro> membros;
        std::span<Candidato*> bloco;
        std::vector<std::size_t> comListaPropria;  // members that had candidates before the file
    };

    // The parties of one canonical name, in the order of listaPartidos. Nearly always one, which
    // starts at the name's first candidate. The party made last, which the name's candidates
    // take, is kept in the entry, which stays three words: the lines of a known party read it
    // in one load.
    struct Chamados {
        Partido* ultimo = nullptr;
        std::size_t ligados = 0;  // the candidates linked to the name since the start
        std::unique_ptr<Demais> demais;

        void acrescenta(Partido& partido) {
            if (ultimo != nullptr) acrescentaAosDemais(partido);
            ultimo = &partido;
        }
        Partido* primeiro() const { return demais ? demais->primeiro : ultimo; }
        void acrescentaAosDemais(Partido& partido);
        std::size_t qtdMembros() const { return demais ? 1 + demais->membros.size() : 1; }
        Membro membro(std::size_t k) const {
            return k == 0 ? Membro{primeiro(), 0} : demais->membros[k - 1];
        }
        void reservaPartes(Arena& arena);
        void estendePartes(Arena& arena);
    };

    // A spelling as three words: its length and its ends, which for 16 bytes or fewer are the
    // whole of it, so that two spellings that short are equal when their keys are.
    struct Chave {
        std::uint64_t tamanho;
        std::uint64_t primeira;
        std::uint64_t ultima;
        bool operator==(const Chave&) const = default;
    };
    static Chave chaveDe(std::string_view grafia) {
        const std::size_t n = grafia.size();
        if (n >= 4) {
            const Pontas lidas = pontas(grafia);
            return {n, lidas.primeira, lidas.ultima};
        }
        // Its first, middle and last bytes hold a spelling of one to three.
        if (n == 0) return {0, 0, 0};
        const auto byte = [&](std::size_t k) { return std::uint64_t{std::uint8_t(grafia[k])}; };
        return {n, byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16, 0};
    }

    // A spelling looked up lately, its key, as the arena keeps it, and its entry. A place never
    // filled has a key no spelling has.
    struct Lembranca {
        Chave chave{~std::uint64_t{0}, 0, 0};
        const std::string_view* grafia = nullptr;  // in an entry of the index, which never moves
        Chamados* chamados = nullptr;
    };

    // Most lines name one of the few parties of the lines just before: the last spellings looked
    // up are kept in 2^8 places, 10 KiB, in pairs, so that those lines need neither the keyed hash
    // nor the index. In the benchmark's instructions, without and with them: nacao 1,537 and 1,370
    // million, estado 171 and 154, cidade 4.58 and 4.42; where each line brings parties of its
    // own they cost a little, adversaria 1,195 and 1,230, colisoes 301 and 308. One place, for the
    // last spelling alone, does worse than none.
    static constexpr unsigned bitsDasLembrancas = 8;
    // A cheap mix of the key, its top bits the first place of a pair: a collision only costs a
    // lookup in the index, so it needs no secret. The odd multipliers, 2^64 over the golden ratio
    // and the first of MurmurHash3's finaliser, spread each bit of a word over the top ones.
    static std::size_t lugarDaLembranca(const Chave& chave) {
        const std::uint64_t mistura =
            (chave.tamanho ^ chave.primeira ^ chave.ultima * 0x9e3779b97f4a7c15) *
            0xff51afd7ed558ccd;
        return static_cast<std::size_t>(mistura >> (64 - bitsDasLembrancas)) & ~std::size_t{1};
    }

    // Whether the place keeps the spelling of that key.
    static bool guarda(const Lembranca& lembranca, const Chave& chave, std::string_view grafia) {
        return lembranca.chave == chave && (grafia.size() <= 16 || grafia == *lembranca.grafia);
    }
    // The entry kept for the spelling in its pair of places, or null.
    Chamados* lembrado(const Chave& chave, std::string_view grafia, std::size_t lugar) const;
    // The spelling put first in its pair, what was there moved second: two spellings of one pair
    // both stay. With one place a spelling, 2.9 % of nacao's lines missed (its 35 names share
    // 256 places): in pairs, nacao 812.1 to 803.4 million instructions, adversaria 756.1 to 763.0.
    void lembra(std::size_t lugar, const Lembranca& nova);

    // The line whose party no place keeps, or whose name has no party yet: `lembrados` is then
    // the name's entry, which a place keeps.
    bool ligaDeNovo(Candidato& candidato, std::string_view nomeDoPartido,
                    const std::optional<std::string_view>& textoDaColigacao, std::size_t lugar,
                    Chamados* lembrados);

    Partido& novoPartido(std::string_view nome, Chamados& doNome);
    void junta(Partido& partido, Chamados& doNome);
    bool nomesLongosDemais(const Chamados& conhecidos, std::string_view nomeDoPartido);
    const std::vector<bool>& marcaComoOUltimo();
    Chamados& chamados(std::string_view grafia, std::optional<std::uint32_t> marca = std::nullopt);
    void antecipaMembros(std::string_view textoDaColigacao, std::string_view nomeDoPartido);
    // What a lookup found: the spelling as the index keeps it, in an entry that never moves, and
    // the entry of its canonical form. Two words, which come back in registers.
    struct Achado {
        const std::string_view* grafia;
        Chamados* chamados;
    };
    Achado procura(std::string_view grafia, std::uint32_t marca);

    Arena& arena;
    std::vector<Partido*>& listaPartidos;
    std::vector<Coligacao*>& listaColigacoes;
    // Parties by the canonical form of their names; the keys view texts of the arena, of the file
    // mapped, or forms.
    Tabela<Chamados> porNome;
    // The entry of porNome of every spelling that is not ASCII, so that a name seen again is
    // not normalised again.
    Tabela<Chamados*> porGrafia;
    // How many names more than one party bears.
    std::size_t nomesDeVarios = 0;
    // How many candidates were linked to a party made at their line.
    std::size_t ligadosAoCriar = 0;
    std::array<Lembranca, std::size_t{1} << bitsDasLembrancas> recentes{};
    // The canonical forms that differ from the spellings they were made from.
    std::deque<std::string> formas;
    // Reused from line to line.
    std::string normalizada;
    std::vector<std::string_view> membros;
    // Their marks in porNome, when asked for early, or, above any mark, oProprio for the party
    // written again, which needs none.
    std::vector<std::uint64_t> marcasDosMembros;
    static constexpr std::uint64_t oProprio = std::uint64_t{1} << 32;
    // Whether the last party missing from `recentes` was new: then the next one's coalition has
    // its slots asked for early, which took adversaria to 0.93 of its time (31 interleaved
    // rounds, twice) for 2 % more instructions.
    bool novoAoFaltar = false;
    std::vector<Chamados*> chamadosDosMembros;
    std::vector<std::string_view> nomesDosMembros;
    std::vector<bool> comoOUltimo;
};

}  // namespace apurix
