// The cut of a file's text into lines: a line ends at LF, at CR LF or at CR alone, also where the
// end of a block falls between the CR and the LF.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plataforma/Falha.hpp"

namespace apurix {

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
        inicio = bloco.data() + (crNoFim && bloco.starts_with('\n') ? 1 : 0);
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
        origem = texto.data() + ate;
        palavra = fimDoTrecho > ate ? fins[0] : 0;
        // The LF of a CR LF that the stretch before ended with.
        if (inicio > origem) palavra &= ~std::uint64_t{0} << (inicio - origem);
        proximas = fins + 1;
        ultima = fins + (fimDoTrecho - ate + 63) / 64;
        ate = fimDoTrecho;
    }

    /// Puts in `linha` the next line that ends in the stretch, its line end left out, or, at the
    /// end of the last block, the text after the last line end; false once they are done. Inline,
    /// as it is asked for every line of a file, and so is trecho: a cursor held in a local never
    /// leaves registers. Its places are pointers, so that the text's start need not be held as
    /// well, and the line is no optional, which g++ kept on the stack.
    bool proxima(std::string_view& linha) {
        while (palavra == 0) {
            if (proximas >= ultima) return depoisDoUltimoFim(linha);
            palavra = *proximas++;
            origem += 64;
        }
        const char* const fim = origem + std::countr_zero(palavra);
        palavra &= palavra - 1;
        const char* seguinte = fim + 1;
        if (*fim == '\r') [[unlikely]]
            seguinte = depoisDoCr(fim);
        linha = std::string_view(inicio, static_cast<std::size_t>(fim - inicio));
        inicio = seguinte;
        return true;
    }

  private:
    // The text after the block's last line end, a line of the last block alone.
    bool depoisDoUltimoFim(std::string_view& linha) {
        const char* const fimDoTexto = texto.data() + texto.size();
        if (ate < texto.size() || inicio >= fimDoTexto) return false;
        if (!ultimo) {
            falhaInterna("CorteDeLinhas::proxima", "bloco que não termina com uma linha inteira");
        }
        linha = std::string_view(inicio, static_cast<std::size_t>(fimDoTexto - inicio));
        inicio = fimDoTexto;
        return true;
    }

    // Where the line after the CR at `fim` starts; the mark of the LF of a CR LF is dropped.
    const char* depoisDoCr(const char* fim) {
        if (fim + 1 == texto.data() + texto.size()) {
            crNoFim = true;
            return fim + 1;
        }
        if (fim[1] != '\n') return fim + 1;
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
    const char* inicio = nullptr;
    // The stretch: where the word in `palavra` starts, where the stretch ends in the block, and
    // the words of its marks yet to be taken.
    const char* origem = nullptr;
    std::size_t ate = 0;
    std::uint64_t palavra = 0;
    std::uint64_t* proximas = nullptr;
    std::uint64_t* ultima = nullptr;
    // Whether a carriage return ended the last block: a line feed that starts this one is the
    // rest of that line end.
    bool crNoFim = false;
};

}  // namespace apurix
