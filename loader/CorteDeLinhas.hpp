// The cut of a file's text into lines: a line ends at LF, at CR LF or at CR alone, also where the
// end of a block falls between the CR and the LF.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "plataforma/Falha.hpp"

namespace apurix {

/// Where a line lies in its block: from `inicio` to `fim`, its line end left out.
struct Linha {
    std::size_t inicio;
    std::size_t fim;
};

/// The lines of a file given block by block, in file order. Every block but the last ends just
/// after a line end, as fimDasLinhasInteiras cuts them; in the last, the text after the last line
/// end is a line too. A block's line ends are taken a stretch at a time, as the marks of its UTF-8
/// check give them (ChecagemUtf8).
class CorteDeLinhas {
  public:
    /// Where the whole lines of `lidos` end: just after its last LF or CR, or 0 when it holds
    /// neither. A CR there may be the first half of a CR LF: the next block starts with its LF.
    static std::size_t fimDasLinhasInteiras(std::string_view lidos);

    /// Goes on to the next block; `ehUltimo` tells whether it is the end of the file.
    void comeca(std::string_view bloco, bool ehUltimo) {
        texto = bloco;
        ultimo = ehUltimo;
        inicio = crNoFim && bloco.starts_with('\n') ? 1 : 0;
        crNoFim = false;
        ate = 0;
        palavra = 0;
        proximas = nullptr;
        ultima = nullptr;
    }

    /// Takes the line ends of the block's next stretch, which follows the one before and ends at
    /// `fimDoTrecho`: bit k of fins[w] marks the LF or CR at 64 w + k from its start. The words are
    /// the cutter's until the next stretch.
    void trecho(std::uint64_t* fins, std::size_t fimDoTrecho) {
        origem = ate;
        ate = fimDoTrecho;
        palavra = ate > origem ? fins[0] : 0;
        // The LF of a CR LF that the stretch before ended with.
        if (inicio > origem) palavra &= ~std::uint64_t{0} << (inicio - origem);
        proximas = fins + 1;
        ultima = fins + (ate - origem + 63) / 64;
    }

    /// The next line that ends in the stretch, or, at the end of the last block, the text after
    /// the last line end; nothing once they are done. Inline, as it is asked for every line of a
    /// file, and so is trecho: a cursor held in a local never leaves registers.
    std::optional<Linha> proxima() {
        while (palavra == 0) {
            if (proximas >= ultima) return depoisDoUltimoFim();
            palavra = *proximas++;
            origem += 64;
        }
        const std::size_t fim = origem + static_cast<std::size_t>(std::countr_zero(palavra));
        palavra &= palavra - 1;
        std::size_t seguinte = fim + 1;
        if (texto[fim] == '\r') [[unlikely]]
            seguinte = depoisDoCr(fim);
        const Linha linha{inicio, fim};
        inicio = seguinte;
        return linha;
    }

  private:
    // The text after the block's last line end, a line of the last block alone.
    std::optional<Linha> depoisDoUltimoFim() {
        if (ate < texto.size() || inicio >= texto.size()) return std::nullopt;
        if (!ultimo) {
            falhaInterna("CorteDeLinhas::proxima", "bloco que não termina com uma linha inteira");
        }
        const Linha linha{inicio, texto.size()};
        inicio = texto.size();
        return linha;
    }

    // Where the line after the CR at `fim` starts; the mark of the LF of a CR LF is dropped.
    std::size_t depoisDoCr(std::size_t fim) {
        if (fim + 1 == texto.size()) {
            crNoFim = true;
            return fim + 1;
        }
        if (texto[fim + 1] != '\n') return fim + 1;
        if ((fim + 1 - origem) % 64 != 0) {
            palavra &= palavra - 1;
        } else if (proximas < ultima) {
            *proximas &= ~std::uint64_t{1};
        }
        // Else the LF starts the next stretch, which trecho masks from `inicio`.
        return fim + 2;
    }

    std::string_view texto;
    bool ultimo = false;
    std::size_t inicio = 0;
    // The stretch: where the word in `palavra` starts, where the stretch ends, and the words of
    // its marks yet to be taken.
    std::size_t origem = 0;
    std::size_t ate = 0;
    std::uint64_t palavra = 0;
    std::uint64_t* proximas = nullptr;
    std::uint64_t* ultima = nullptr;
    // Whether a carriage return ended the last block: a line feed that starts this one is the
    // rest of that line end.
    bool crNoFim = false;
};

}  // namespace apurix
