// The texts of the refusals of a candidate file and of its warnings: what is wrong with a line,
// or odd about the file, in Portuguese, with the offending text quoted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plataforma/Texto.hpp"

namespace apurix::mensagens {

/// Quoted text for a message: shortened to 40 user-perceived characters, and short of a doubled
/// quote that the cut would split, with "…" before the closing quote when shortened; control
/// characters are shown so that they cannot act on the terminal.
std::string citacao(std::string_view texto);

/// The same text as a quote shows it, without the quotes around it.
std::string encurtado(std::string_view texto);

/// A shell word that names the file `nome` as an argument of a command suggested in a message:
/// the shell takes it as it is, and a command does not take it for an option.
std::string palavraDeShell(std::string_view nome);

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

/// Hint after a refusal: the line read from its second field on is a candidate line, as R's
/// write.csv2 writes them with its row names first.
std::string dicaNumeroDeLinhaDoR();

/// Hint after a refusal: the line has five fields when cut at `separador`, a comma or a tab.
std::string dicaDeSeparador(char separador);

/// Hint after the refusal of line 2, whose number and votes are headings after a header of five
/// fields or more.
std::string dicaDoisCabecalhos();

/// A field with a stretch of combining marks too long to be compared with other names.
std::string trechoSemFronteira(std::string_view oQue);

/// A coalition whose parties' names, joined as the reports show them, would be too long for the
/// records.
std::string coligacaoLongaDemais();

/// The byte at `invalido` of the line is not UTF-8, in a file all ASCII until then; `arquivo` is
/// the file's name, for the conversion suggested, and `regular` whether it names a regular file.
/// A name that would show escaped gets the advice without a command.
std::string naoEUtf8(std::string_view arquivo, bool regular, std::string_view linha,
                     std::size_t invalido);

/// The byte at `invalido` of the line is not UTF-8, but earlier lines are UTF-8 with characters
/// beyond ASCII: converting the whole file would spoil them.
std::string codificacoesMisturadas(std::string_view linha, std::size_t invalido,
                                   std::int64_t numeroDaLinha);

/// The file starts with the byte-order mark of UTF-16.
std::string utf16(std::string_view arquivo, bool regular);

/// The first line has a NUL byte in every other position, as UTF-16 without its byte-order mark
/// has in little-endian order, or in big-endian order when `bigEndian`.
std::string utf16SemMarca(std::string_view arquivo, bool regular, bool bigEndian);

/// The total of votes leaves the range at this line.
std::string totalForaDoIntervalo();

/// Warning: line 1, passed over as the header, reads as a candidate line.
std::string cabecalhoPareceCandidato();

/// Warning: the candidate of this line is not marked elected, yet it is among the first `vagas`
/// candidates, which the comparison reports take as the elected.
std::string eleitosForaDoInicio(std::int64_t vagas);

/// Warning: the dots of the votes field do not group thousands, and it was read as `votos`.
std::string pontosNosVotos(std::string_view campo, std::int64_t votos);

/// Warning: no candidate of the file is marked elected; `marca` is the first field of its first
/// candidate line, which is this one.
std::string nenhumEleito(std::string_view marca);

/// Warning: the first field holds "*" but does not mark the candidate elected.
std::string asteriscoQueNaoElege(std::string_view marca);

/// Warning: the party field holds `traco`, a dash that is not the hyphen of the separator.
std::string tracoQueNaoSepara(std::string_view campoDoPartido, std::string_view traco);

/// Warning: `membro`, a name cut from the coalition text, holds a "/" that is not in a " / ".
std::string barraQueNaoSepara(std::string_view coligacao, std::string_view membro);

/// Warning: the party `nome`, made by this line, differs from the party `anterior` of line
/// `linhaDoAnterior` only in case, blanks or invisible characters.
std::string partidosParecidos(std::string_view nome, std::string_view anterior,
                              std::int64_t linhaDoAnterior);

/// The end of a warning that more lines than its own have, `mais` of them.
std::string emMaisLinhas(std::int64_t mais);

}  // namespace apurix::mensagens
