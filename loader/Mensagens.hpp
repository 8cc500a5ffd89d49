// The texts of the refusals of a candidate file: what is wrong with a line, in Portuguese, with
// the offending text quoted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plataforma/Texto.hpp"

namespace apurix::mensagens {

/// Quoted text for a message: shortened to 40 user-perceived characters, with control characters
/// shown so that they cannot act on the terminal.
std::string citacao(std::string_view texto);

/// A shell word that stands for the text itself, for commands suggested in messages.
std::string palavraDeShell(std::string_view texto);

/// A line with fewer than five fields.
std::string poucosCampos(std::string_view linha);

/// A party field with "-" but no " - ".
std::string hifenSemEspacos(std::string_view campoDoPartido);

/// A number or vote field that is not a decimal integer or leaves the range; `oQue` names it.
std::string inteiroInvalido(std::string_view oQue, std::string_view campo, ErroInteiro erro);

/// A field too long for the records.
std::string campoLongoDemais(std::string_view oQue);

/// The byte at `invalido` of the line is not UTF-8; `arquivo` is the file's name, for the
/// conversion suggested.
std::string naoEUtf8(std::string_view arquivo, std::string_view linha, std::size_t invalido);

/// The total of votes leaves the range at this line.
std::string totalForaDoIntervalo();

}  // namespace apurix::mensagens
