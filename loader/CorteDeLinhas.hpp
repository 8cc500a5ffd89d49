// The cut of a file's text into lines: a line ends at LF, at CR LF or at CR alone, also where the
// end of a block falls between the CR and the LF.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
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
/// end is a line too.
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
        proximoLf = busca('\n', inicio);
        proximoCr = busca('\r', inicio);
    }

    /// The next line of the block, or nothing once the block is done. Inline, as it is asked for
    /// every line of a file, and so is comeca: a cursor held in a local never leaves registers.
    std::optional<Linha> proxima() {
        if (inicio >= texto.size()) return std::nullopt;
        // A file has carriage returns at no line end, at every one or at every one alone: each
        // kind of line end is looked for again only once the one found is behind, never line by
        // line.
        if (proximoLf < inicio) proximoLf = busca('\n', inicio);
        if (proximoCr < inicio) proximoCr = busca('\r', inicio);
        const std::size_t fim = std::min(proximoLf, proximoCr);
        if (fim == texto.size() && !ultimo) {
            falhaInterna("CorteDeLinhas::proxima", "bloco que não termina com uma linha inteira");
        }
        std::size_t seguinte = fim + 1;
        if (fim < texto.size() && texto[fim] == '\r') {
            if (fim + 1 == texto.size()) {
                crNoFim = true;
            } else if (texto[fim + 1] == '\n') {
                seguinte = fim + 2;
            }
        }
        const Linha linha{inicio, fim};
        inicio = seguinte;
        return linha;
    }

  private:
    // Where the byte is at or after `desde`, or the end of the block when it is not there.
    std::size_t busca(char byte, std::size_t desde) const {
        if (desde >= texto.size()) return texto.size();
        const void* achado = std::memchr(texto.data() + desde, byte, texto.size() - desde);
        return achado == nullptr
                   ? texto.size()
                   : static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
    }

    std::string_view texto;
    bool ultimo = false;
    std::size_t inicio = 0;
    std::size_t proximoLf = 0;
    std::size_t proximoCr = 0;
    // Whether a carriage return ended the last block: a line feed that starts this one is the
    // rest of that line end.
    bool crNoFim = false;
};

}  // namespace apurix
