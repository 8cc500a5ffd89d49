#include "driver/Comparacao.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "driver/Antecipacao.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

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
    // Slots for the first group's names at once; the second's are mostly the same names, so
    // the table grows, if at all, only for those it adds.
    porNome.reserva(primeiro.size());
    marca(primeiro, noPrimeiro, emAmbos, doPrimeiro);
    std::vector<const std::uint8_t*> marcasSoNoSegundo;
    marca(soNoSegundo, noSegundo, {}, marcasSoNoSegundo);
    doSegundo.reserve(segundo.size());
    for (std::size_t k = 0, j = 0; k < segundo.size(); ++k) {
        doSegundo.push_back(doPrimeiroTambem[k] != 0 ? &emAmbosOsGrupos : marcasSoNoSegundo[j++]);
    }
}

void Comparacao::marca(std::span<Candidato* const> grupo, std::uint8_t grupoBit,
                       std::span<const std::uint8_t> emAmbos,
                       std::vector<const std::uint8_t*>& marcas) {
    std::string normalizada;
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

}  // namespace apurix
