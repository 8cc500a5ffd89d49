#include "driver/Comparacao.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "driver/Antecipacao.hpp"
#include "plataforma/Tabela.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {
namespace {

// A name's marks: which groups hold a candidate of that name.
constexpr std::uint8_t noPrimeiro = 1;
constexpr std::uint8_t noSegundo = 2;
constexpr std::uint8_t emAmbosOsGrupos = noPrimeiro | noSegundo;

// A text of the index: a canonical form, which holds the marks of its names, or a spelling not
// in NFC, which points to its form's. No spelling not in NFC equals a canonical form.
struct Nome {
    std::uint8_t* presenca = nullptr;  // the marks of the form
    std::uint8_t marcas = 0;           // a form's own
};

// The names of both groups by their spelling, while they are marked: a name met again, in its
// group or in the other, is neither checked for its form nor normalised again.
class Marcacao {
  public:
    // Slots for `nomes` names at once: the table then grows, if at all, only for the names the
    // other group adds.
    explicit Marcacao(std::size_t nomes) { porNome.reserva(nomes); }

    // Marks the names of the group as present in it; `marcas` takes, for each candidate in the
    // group's order, the marks of its name, entries of the index, which never move. A candidate
    // whose place in `emAmbos` is not 0 (shorter than the group, or empty, for none) is in both
    // groups, and marks its name so.
    void marca(std::span<Candidato* const> grupo, std::uint8_t grupoBit,
               std::span<const std::uint8_t> emAmbos, std::vector<const std::uint8_t*>& marcas);

  private:
    Tabela<Nome> porNome;
    // The forms that differ from the names as written; the others are the names themselves.
    std::deque<std::string> formas;
    std::string normalizada;
};

void Marcacao::marca(std::span<Candidato* const> grupo, std::uint8_t grupoBit,
                     std::span<const std::uint8_t> emAmbos,
                     std::vector<const std::uint8_t*>& marcas) {
    marcas.reserve(grupo.size());
    // The names' slots are asked for a few names ahead, with the marks kept until their turn:
    // the marks' share of nacao's profile went from 5.9 % to 1.5 %, its median time 0.97 to
    // 1.01 of before in three series of 21 to 41 interleaved rounds.
    constexpr std::size_t adiante = 4;
    std::array<std::uint32_t, adiante> marcasAdiante{};
    for (std::size_t k = 0; k < std::min(adiante, grupo.size()); ++k) {
        marcasAdiante[k] = porNome.antecipa(grupo[k]->getNome());
    }
    for (std::size_t k = 0; k < grupo.size(); ++k) {
        antecipa(grupo, k, [](const Candidato& c) { return c.getNome().data(); });
        const std::string_view nome = grupo[k]->getNome();
        const std::uint32_t marca = marcasAdiante[k % adiante];
        if (k + adiante < grupo.size()) {
            marcasAdiante[k % adiante] = porNome.antecipa(grupo[k + adiante]->getNome());
        }
        bool nova = false;
        auto& grafia = porNome.obtem(nome, marca, nova);
        if (nova && jaCanonica(nome)) {
            grafia.valor.presenca = &grafia.valor.marcas;
        } else if (nova) {
            const std::string_view forma = formaCanonica(nome, normalizada);
            auto& entrada = porNome.obtem(forma, nova);
            if (nova) {
                // The form was made in `normalizada`, which the next name reuses: the table's
                // key must be a text of its own.
                entrada.chave = formas.emplace_back(std::move(normalizada));
                entrada.valor.presenca = &entrada.valor.marcas;
            }
            grafia.valor.presenca = entrada.valor.presenca;
        }
        const bool dosDois = k < emAmbos.size() && emAmbos[k] != 0;
        *grafia.valor.presenca |= dosDois ? emAmbosOsGrupos : grupoBit;
        marcas.push_back(grafia.valor.presenca);
    }
}

}  // namespace

Comparacao::Comparacao(std::span<Candidato* const> primeiro, std::span<Candidato* const> segundo)
    : primeiro(primeiro), segundo(segundo) {
    // A candidate of the first group found at its ranking position's place in the second is in
    // both: its name is marked in both at once, and its place in the second needs no lookup.
    std::vector<std::uint8_t> emAmbos(primeiro.size());
    std::vector<std::uint8_t> doPrimeiroTambem(segundo.size());
    for (std::size_t k = 0; k < primeiro.size(); ++k) {
        const std::int64_t posicao = primeiro[k]->getPosicao();
        if (posicao < 1 || static_cast<std::uint64_t>(posicao) > segundo.size()) continue;
        const auto lugar = static_cast<std::size_t>(posicao - 1);
        if (segundo[lugar] != primeiro[k]) continue;
        emAmbos[k] = 1;
        doPrimeiroTambem[lugar] = 1;
    }
    std::vector<Candidato*> soNoSegundo;
    soNoSegundo.reserve(segundo.size());
    for (std::size_t k = 0; k < segundo.size(); ++k) {
        if (doPrimeiroTambem[k] == 0) soNoSegundo.push_back(segundo[k]);
    }
    // The second group's names are mostly the first's.
    Marcacao marcacao(primeiro.size());
    std::vector<const std::uint8_t*> doPrimeiro;
    marcacao.marca(primeiro, noPrimeiro, emAmbos, doPrimeiro);
    std::vector<const std::uint8_t*> marcasSoNoSegundo;
    marcacao.marca(soNoSegundo, noSegundo, {}, marcasSoNoSegundo);
    // Every name is marked: each candidate's answer is kept in the room of the marks of who is
    // in both, a byte each, and the index goes, which the reports then need neither in memory
    // nor in cache. A candidate in both groups has its name marked in both.
    for (std::size_t k = 0; k < primeiro.size(); ++k) {
        emAmbos[k] = (*doPrimeiro[k] & noSegundo) == 0 ? 1 : 0;
    }
    for (std::size_t k = 0, j = 0; k < segundo.size(); ++k) {
        doPrimeiroTambem[k] =
            doPrimeiroTambem[k] == 0 && (*marcasSoNoSegundo[j++] & noPrimeiro) == 0 ? 1 : 0;
    }
    ausentesDoPrimeiro = std::move(emAmbos);
    ausentesDoSegundo = std::move(doPrimeiroTambem);
}

}  // namespace apurix
