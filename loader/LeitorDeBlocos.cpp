#include "loader/LeitorDeBlocos.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "loader/CorteDeLinhas.hpp"
#include "plataforma/Falha.hpp"

namespace apurix {
namespace {

// Another program that writes the file changes its size or its modification time, and its
// change time too, which no program can set back; one that puts another file in its place
// under the same name takes this one's name away, which changes its change time as well.
bool mesmoEstado(const struct stat& antes, const struct stat& agora) {
    return antes.st_dev == agora.st_dev && antes.st_ino == agora.st_ino &&
           antes.st_size == agora.st_size && antes.st_mtim.tv_sec == agora.st_mtim.tv_sec &&
           antes.st_mtim.tv_nsec == agora.st_mtim.tv_nsec &&
           antes.st_ctim.tv_sec == agora.st_ctim.tv_sec &&
           antes.st_ctim.tv_nsec == agora.st_ctim.tv_nsec;
}

}  // namespace

LeitorDeBlocos::LeitorDeBlocos(int descritor, std::string_view caminho, std::size_t tamanhoDoBloco)
    : LeitorDeBlocos(descritor, caminho, tamanhoDoBloco, std::nullopt) {}

LeitorDeBlocos::LeitorDeBlocos(int descritor, std::string_view caminho, std::size_t tamanhoDoBloco,
                               std::string_view mapeado)
    : LeitorDeBlocos(descritor, caminho, tamanhoDoBloco, std::optional(mapeado)) {}

LeitorDeBlocos::LeitorDeBlocos(int descritor, std::string_view caminho, std::size_t tamanhoDoBloco,
                               std::optional<std::string_view> mapeado)
    : descritor(descritor),
      caminho(caminho),
      // Not cleared: only what is read is ever looked at, and a small file touches little. A
      // file mapped needs none.
      memoria(mapeado ? nullptr : std::make_unique_for_overwrite<char[]>(tamanhoDoBloco)),
      mapeado(mapeado),
      capacidade(tamanhoDoBloco) {
    if (tamanhoDoBloco == 0) falhaInterna("LeitorDeBlocos", "blocos sem tamanho");
    regular = ::fstat(descritor, &inicial) == 0 && S_ISREG(inicial.st_mode);
}

std::optional<Recusa> LeitorDeBlocos::mudou() const {
    if (!regular) return std::nullopt;
    struct stat agora {};
    const auto tamanho = static_cast<std::uint64_t>(inicial.st_size);
    if (::fstat(descritor, &agora) == 0 && mesmoEstado(inicial, agora) &&
        lidosAteAgora <= tamanho && (!acabou || lidosAteAgora == tamanho)) {
        return std::nullopt;
    }
    return mudanca(caminho);
}

Recusa LeitorDeBlocos::mudanca(std::string_view caminho) {
    return {std::string(caminho), 0,
            "o arquivo mudou enquanto era lido; rode de novo quando ele estiver completo"};
}

std::optional<std::string_view> LeitorDeBlocos::proximo() {
    if (mapeado) return proximoMapeado();
    // The line left over moves to the front, and the room after it is filled.
    const std::size_t pendentes = cheios - inicioPendente;
    std::memmove(memoria.get(), memoria.get() + inicioPendente, pendentes);
    cheios = pendentes;
    inicioPendente = 0;
    // Where to look for a line end in what is read next: the bytes kept hold none.
    std::size_t semFimDeLinha = cheios;
    for (;;) {
        if (cheios == capacidade) {
            if (semFimDeLinha < cheios) break;
            cresce();  // a line longer than a block
        }
        const ssize_t lidos = ::read(descritor, memoria.get() + cheios, capacidade - cheios);
        if (lidos < 0) {
            if (errno == EINTR) continue;
            acabou = true;
            falha = {
                std::string(caminho), 0,
                "não foi possível ler o arquivo até o fim: " + std::string(motivoDaFalha(errno))};
            return std::nullopt;
        }
        if (lidos == 0) {
            acabou = true;
            if (std::optional<Recusa> outro = mudou()) {
                falha = std::move(*outro);
                return std::nullopt;
            }
            inicioPendente = cheios;
            return std::string_view(memoria.get(), cheios);
        }
        const auto novos = static_cast<std::size_t>(lidos);
        lidosAteAgora += novos;
        if (semFimDeLinha == cheios &&
            CorteDeLinhas::fimDasLinhasInteiras({memoria.get() + cheios, novos}) == 0) {
            semFimDeLinha += novos;
        }
        cheios += novos;
    }
    inicioPendente = CorteDeLinhas::fimDasLinhasInteiras({memoria.get(), cheios});
    return std::string_view(memoria.get(), inicioPendente);
}

// Blocks of the size given keep the load's two passes over a block, its UTF-8 check and its
// lines, within the processor's cache, as the blocks read do.
std::string_view LeitorDeBlocos::proximoMapeado() {
    const std::string_view resto = mapeado->substr(lidosAteAgora);
    std::size_t bloco = 0;
    for (std::size_t janela = capacidade; bloco == 0 && janela < resto.size(); janela *= 2) {
        bloco = CorteDeLinhas::fimDasLinhasInteiras(resto.substr(0, janela));
    }
    if (bloco == 0) {
        acabou = true;
        bloco = resto.size();
    }
    lidosAteAgora += bloco;
    return resto.substr(0, bloco);
}

void LeitorDeBlocos::cresce() {
    auto maior = std::make_unique_for_overwrite<char[]>(2 * capacidade);
    std::memcpy(maior.get(), memoria.get(), cheios);
    memoria = std::move(maior);
    capacidade *= 2;
}

}  // namespace apurix
