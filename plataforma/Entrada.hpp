// The reading of the answer to the prompt: one line of standard input, edited at a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace apurix::console {

/// What reading one line of standard input gave.
struct Resposta {
    enum class Tipo {
        linha,        // `texto` is the line without its line end
        fim,          // the input ended, or was closed, before any line
        longaDemais,  // the line has more bytes than were asked for; they are not kept
        erro,         // the reading failed with the errno in `erro`
    };
    Tipo tipo = Tipo::fim;
    std::string texto;
    int erro = 0;
};

/// Writes the question as a line of standard output, with everything queued before it, then
/// reads one line of at most `maximo` bytes from standard input. At a terminal, the line is typed
/// with editing and Tab completion of file names, echoed to that terminal and never to standard
/// output, and the editor holds the terminal before the question appears, so that every key
/// typed after it is the editor's; elsewhere the line is read byte for byte, as `leLinhaDe` reads
/// it.
Resposta leResposta(std::size_t maximo, std::string_view pergunta);

/// One line read from the descriptor, one byte at a time so that nothing after it is taken from
/// the input: up to a line feed, with a carriage return just before it removed, or up to the end
/// of the input. Reading stops once the line holds more than `maximo` bytes, so an input without
/// a line feed (/dev/zero) costs no more than that. A descriptor that is not open gives `fim`.
Resposta leLinhaDe(int descritor, std::size_t maximo);

}  // namespace apurix::console
