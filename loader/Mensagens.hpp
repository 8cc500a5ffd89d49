// The texts of the refusals of a candidate file and of its warnings: what is wrong with a line,
// or odd about the file, in Portuguese, with the offending text quoted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plataforma/Texto.hpp"

namespace apurix::mensagens {

/// Quoted text for a message: shortened to 40 user-perceived characters, with control characters
/// shown so that they cannot act on the terminal.
std::string citacao(std::string_view texto);

/// A shell word that stands for the text itself, for commands suggested in messages.
std::string palavraDeShell(std::string_view texto);

/// A line with fewer than five fields; it has `campos`.
std::string poucosCampos(std::string_view linha, std::size_t campos);

/// The field numbered `campo` from 0 opens a quote that the line does not close; `desdeOCampo`
/// is the line from the field's start.
std::string aspasSemFim(std::size_t campo, std::string_view desdeOCampo);

/// The quote that closes the field numbered `campo` is followed by something else than ";".
std::string aspasSeguidas(std::size_t campo, std::string_view desdeOCampo);

/// A party field with "-" but no " - ".
std::string hifenSemEspacos(std::string_view campoDoPartido);

/// A number or vote field that is not a decimal integer or leaves the range; `oQue` names it.
std::string inteiroInvalido(std::string_view oQue, std::string_view campo, ErroInteiro erro);

/// A field too long for the records.
std::string campoLongoDemais(std::string_view oQue);

/// A field with a stretch of combining marks too long to be compared with other names.
std::string trechoSemFronteira(std::string_view oQue);

/// A coalition whose parties' names, joined as the reports show them, would be too long for the
/// records.
std::string coligacaoLongaDemais();

/// The byte at `invalido` of the line is not UTF-8, in a file all ASCII until then; `arquivo` is
/// the file's name, for the conversion suggested, and `regular` whether it names a regular file.
std::string naoEUtf8(std::string_view arquivo, bool regular, std::string_view linha,
                     std::size_t invalido);

/// The byte at `invalido` of the line is not UTF-8, but earlier lines are UTF-8 with characters
/// beyond ASCII: converting the whole file would spoil them.
std::string codificacoesMisturadas(std::string_view linha, std::size_t invalido,
                                   std::int64_t numeroDaLinha);

/// The file starts with the byte-order mark of UTF-16.
std::string utf16(std::string_view arquivo, bool regular);

/// The total of votes leaves the range at this line.
std::string totalForaDoIntervalo();

/// Warning: line 1, passed over as the header, reads as a candidate line.
std::string cabecalhoPareceCandidato();

/// Warning: the candidate of this line is not marked elected, yet it is among the first `vagas`
/// candidates, which the comparison reports take as the elected.
std::string eleitosForaDoInicio(std::int64_t vagas);

}  // namespace apurix::mensagens
