#include "loader/Ligacao.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "plataforma/Mascaras.hpp"
#include "plataforma/Texto.hpp"

namespace apurix {

void Ligacao::Chamados::acrescentaAosDemais(Partido& partido) {
    if (!demais) demais = std::make_unique<Demais>(Demais{ultimo, {}, {}, {}});
    demais->membros.push_back({&partido, ligados});
}

// Before the candidates are attached, the parties of a name borne by many get their parts of
// one block: each takes there the candidates linked while it was the name's last party, which
// are the ones whose own party it is.
void Ligacao::Chamados::reservaPartes(Arena& arena) {
    const std::size_t n = qtdMembros();
    if (ligados == 0) return;
    demais->bloco = arena.enderecos<Candidato>(ligados);
    for (std::size_t k = 0; k < n; ++k) {
        const Membro m = membro(k);
        const std::size_t fim = k + 1 < n ? membro(k + 1).inicio : ligados;
        // A party that had candidates before this file keeps them first, in room of its own.
        if (m.partido->qtdCandidatos() == 0) {
            m.partido->reservaCandidatosEm(demais->bloco.subspan(m.inicio, fim - m.inicio));
        } else {
            m.partido->reservaCandidatos(fim - m.inicio, arena);
            demais->comListaPropria.push_back(k);
        }
    }
}

// Once the candidates are attached: each party takes the parts of the parties made after it,
// which follow its own in the block; their figures are summed once, from the last part back.
void Ligacao::Chamados::estendePartes(Arena& arena) {
    if (ligados == 0) return;
    const std::size_t n = qtdMembros();
    const std::span<Candidato*> bloco = demais->bloco;
    // The parts taken in room of their own are copied into the block, which then holds every
    // candidate of the name.
    for (const std::size_t k : demais->comListaPropria) {
        const Membro m = membro(k);
        const std::size_t fim = k + 1 < n ? membro(k + 1).inicio : ligados;
        const std::vector<Candidato*> lista = m.partido->getCandidato();
        std::copy(lista.end() - static_cast<std::ptrdiff_t>(fim - m.inicio), lista.end(),
                  bloco.begin() + static_cast<std::ptrdiff_t>(m.inicio));
    }
    Partido::Parcela depois;
    for (std::size_t k = n; k-- > 0;) {
        const Membro m = membro(k);
        const std::size_t fim = k + 1 < n ? membro(k + 1).inicio : ligados;
        m.partido->acrescentaCandidatos(bloco.subspan(fim), depois, arena);
        for (std::size_t j = fim; j-- > m.inicio;) depois.antepoe(*bloco[j]);
    }
}

Ligacao::Ligacao(Arena& arena, std::vector<Partido*>& listaPartidos,
                 std::vector<Coligacao*>& listaColigacoes)
    : arena(arena), listaPartidos(listaPartidos), listaColigacoes(listaColigacoes) {
    for (Partido* partido : listaPartidos) junta(*partido, chamados(partido->getNome()));
}

bool Ligacao::ligaDeNovo(Candidato& candidato, std::string_view nomeDoPartido,
                         const std::optional<std::string_view>& textoDaColigacao, std::size_t lugar,
                         Chamados* lembrados) {
    Chamados* doPartido = lembrados;
    marcasDosMembros.clear();
    if (doPartido == nullptr) {
        // Where the last party missing from the recent ones was a new one, so is this one most
        // likely, and its coalition's members too: the slots of all of them are asked for
        // before the first lookup.
        const std::uint32_t marca = porNome.antecipa(nomeDoPartido);
        if (textoDaColigacao && novoAoFaltar) antecipaMembros(*textoDaColigacao, nomeDoPartido);
        const Achado achado = procura(nomeDoPartido, marca);
        lembra(lugar, {chaveDe(nomeDoPartido), achado.grafia, achado.chamados});
        doPartido = achado.chamados;
        novoAoFaltar = doPartido->ultimo == nullptr;
    }
    Chamados& conhecidos = *doPartido;
    bool textoJaJunto = false;
    if (conhecidos.ultimo != nullptr) {
        ++conhecidos.ligados;
        candidato.setPartido(*conhecidos.ultimo);
        return true;
    }
    if (textoDaColigacao) {
        // Each member's entry is found once, with none needed for the party written again: the
        // entries tell whether the member is the party itself and which names are equivalent
        // to the last, with no name normalised again.
        if (marcasDosMembros.empty()) corta(*textoDaColigacao, " / ", membros);
        chamadosDosMembros.clear();
        // A member found by its entry to be the party is written otherwise than the party.
        bool partidoEscritoDeOutroJeito = false;
        if (marcasDosMembros.empty()) {
            for (const std::string_view membro : membros) {
                Chamados* const doMembro =
                    mesmoTexto(membro, nomeDoPartido) ? &conhecidos : &chamados(membro);
                partidoEscritoDeOutroJeito = partidoEscritoDeOutroJeito ||
                                             (doMembro == &conhecidos && membro != nomeDoPartido);
                chamadosDosMembros.push_back(doMembro);
            }
        } else {
            for (std::size_t k = 0; k < membros.size(); ++k) {
                const std::uint64_t marca = marcasDosMembros[k];
                if (marca == oProprio) {
                    chamadosDosMembros.push_back(&conhecidos);
                    continue;
                }
                Chamados* const doMembro = &chamados(membros[k], static_cast<std::uint32_t>(marca));
                partidoEscritoDeOutroJeito = partidoEscritoDeOutroJeito || doMembro == &conhecidos;
                chamadosDosMembros.push_back(doMembro);
            }
        }
        // The last alone is equivalent to the last: the names joined are the text as it stands,
        // and the marks of which are equivalent to it are made only where they are needed. The
        // party among its members shows its own name, so a member that writes it otherwise
        // needs the names joined one by one.
        textoJaJunto = membros.size() >= 2 && !partidoEscritoDeOutroJeito &&
                       std::count(chamadosDosMembros.begin(), chamadosDosMembros.end(),
                                  chamadosDosMembros.back()) == 1;
        comoOUltimo.clear();
        // Each name joined is at most its spelling in the text, or the party's name, and a
        // separator: only a line of gigabytes needs them counted.
        if (membros.size() > (maiorTexto - textoDaColigacao->size()) / (nomeDoPartido.size() + 3) &&
            nomesLongosDemais(conhecidos, nomeDoPartido)) {
            return false;
        }
    }

    Partido& partido = novoPartido(nomeDoPartido, conhecidos);
    ++conhecidos.ligados;
    ++ligadosAoCriar;
    Coligacao& coligacao = arena.cria<Coligacao>();
    candidato.setPartido(partido);
    listaPartidos.push_back(&partido);
    if (!textoDaColigacao) {
        coligacao.setPartido(partido, arena);
    } else {
        for (std::size_t k = 0; k < membros.size(); ++k) {
            if (chamadosDosMembros[k] == &conhecidos) {
                coligacao.setPartido(partido, arena);
                continue;
            }
            // A partner is always a new party, even when one of that name exists.
            Partido& parceiro = novoPartido(membros[k], *chamadosDosMembros[k]);
            listaPartidos.push_back(&parceiro);
            coligacao.setPartido(parceiro, arena);
            parceiro.setColigacao(coligacao);
        }
    }
    partido.setColigacao(coligacao);
    listaColigacoes.push_back(&coligacao);
    if (textoJaJunto) {
        coligacao.guardaNomesJuntos(*textoDaColigacao, arena);
    } else if (textoDaColigacao) {
        coligacao.guardaNomes(marcaComoOUltimo(), arena);
    }
    return true;
}

// Whether the names of the coalition about to be made, joined, would be longer than a record
// keeps, counted.
bool Ligacao::nomesLongosDemais(const Chamados& conhecidos, std::string_view nomeDoPartido) {
    nomesDosMembros.clear();
    for (std::size_t k = 0; k < membros.size(); ++k) {
        nomesDosMembros.push_back(chamadosDosMembros[k] == &conhecidos ? nomeDoPartido
                                                                       : membros[k]);
    }
    return Coligacao::tamanhoDosNomes(nomesDosMembros, marcaComoOUltimo()) > maiorTexto;
}

// Which members of the coalition about to be made are equivalent to its last, made once.
const std::vector<bool>& Ligacao::marcaComoOUltimo() {
    if (comoOUltimo.empty()) {
        for (const Chamados* doMembro : chamadosDosMembros) {
            comoOUltimo.push_back(doMembro == chamadosDosMembros.back());
        }
    }
    return comoOUltimo;
}

void Ligacao::fecha(std::span<Candidato* const> ligados) {
    // When every candidate made its party, and no name is borne by two, no name has two
    // candidates: no list needs room, and the walk of the names is left out.
    if (ligadosAoCriar != ligados.size() || nomesDeVarios != 0) {
        porNome.paraCada([this](Chamados& doNome) {
            if (!doNome.demais) {
                // One candidate is held in place: its party needs no room of its own.
                if (doNome.ligados > 1) doNome.ultimo->reservaCandidatos(doNome.ligados, arena);
            } else {
                doNome.reservaPartes(arena);
            }
        });
    }
    // Each candidate goes to its own party, in file order, and its party's list is made in
    // one go.
    for (Candidato* candidato : ligados)
        candidato->partidoLigado()->setCandidato(*candidato, arena);
    if (nomesDeVarios == 0) return;
    porNome.paraCada([this](Chamados& doNome) {
        if (doNome.demais) doNome.estendePartes(arena);
    });
}

// Parties are indexed as they are appended to listaPartidos, so each entry keeps its order.
Partido& Ligacao::novoPartido(std::string_view nome, Chamados& doNome) {
    Partido& partido = arena.cria<Partido>(arena, nome);
    junta(partido, doNome);
    return partido;
}

void Ligacao::junta(Partido& partido, Chamados& doNome) {
    if (doNome.ultimo != nullptr && !doNome.demais) ++nomesDeVarios;
    doNome.acrescenta(partido);
}

Ligacao::Chamados& Ligacao::chamados(std::string_view grafia, std::optional<std::uint32_t> marca) {
    const Chave chave = chaveDe(grafia);
    const std::size_t lugar = lugarDaLembranca(chave);
    if (Chamados* const lembrados = lembrado(chave, grafia, lugar)) return *lembrados;
    const Achado achado = procura(grafia, marca ? *marca : porNome.antecipa(grafia));
    lembra(lugar, {chave, achado.grafia, achado.chamados});
    return *achado.chamados;
}

Ligacao::Chamados* Ligacao::lembrado(const Chave& chave, std::string_view grafia,
                                     std::size_t lugar) const {
    if (guarda(recentes[lugar], chave, grafia)) return recentes[lugar].chamados;
    if (guarda(recentes[lugar + 1], chave, grafia)) return recentes[lugar + 1].chamados;
    return nullptr;
}

void Ligacao::lembra(std::size_t lugar, const Lembranca& nova) {
    recentes[lugar + 1] = recentes[lugar];
    recentes[lugar] = nova;
}

// The members of the coalition cut into `membros`, and the slots of those that are not the
// party itself asked for, their marks kept in marcasDosMembros, and oProprio for the party.
void Ligacao::antecipaMembros(std::string_view textoDaColigacao, std::string_view nomeDoPartido) {
    corta(textoDaColigacao, " / ", membros);
    for (const std::string_view membro : membros) {
        marcasDosMembros.push_back(mesmoTexto(membro, nomeDoPartido) ? oProprio
                                                                     : porNome.antecipa(membro));
    }
}

// The entry of the canonical form of the spelling, created empty when new; `marca` is the
// spelling's in porNome.
Ligacao::Achado Ligacao::procura(std::string_view grafia, std::uint32_t marca) {
    bool nova = false;
    if (abaixoDeU0180(grafia)) {
        // ASCII and the Latin letters below U+0180 are their own canonical form.
        auto& entrada = porNome.obtem(grafia, marca, nova);
        if (nova) entrada.chave = arena.guarda(grafia);
        return {&entrada.chave, &entrada.valor};
    }
    auto& entrada = porGrafia.obtem(grafia, marca, nova);
    if (nova) {
        entrada.chave = arena.guarda(grafia);
        const std::string_view forma = formaCanonica(entrada.chave, normalizada);
        auto& canonica = porNome.obtem(forma, nova);
        // A form made anew is kept as it was made, with no copy: a name may be gigabytes long.
        if (nova && forma.data() == normalizada.data()) {
            canonica.chave = formas.emplace_back(std::move(normalizada));
        }
        entrada.valor = &canonica.valor;
    }
    return {&entrada.chave, entrada.valor};
}

}  // namespace apurix
