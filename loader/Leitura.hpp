// The loader: asks for the candidate file and turns it into candidates, parties and coalitions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"

namespace apurix {

class Leitura {
  public:
    /// Asks for the file name on the console and loads that file, appending its candidates in
    /// file order and the parties and coalitions they bring in order of creation. A file that
    /// cannot be opened leaves the lists as they were; a malformed one stops the program.
    Leitura(std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
            std::vector<Coligacao*>& listaColigacoes);
};

/// What Leitura does with a file's lines, for a content held whole: the content of the file
/// named `arquivo`, appended to the lists. The records and their names, which are copied, live
/// until the program ends. A malformed content stops the program with a message naming the file
/// and the line.
void carregaConteudo(std::string_view arquivo, std::string_view conteudo,
                     std::vector<Candidato*>& listaCandidatos, std::vector<Partido*>& listaPartidos,
                     std::vector<Coligacao*>& listaColigacoes);

/// Releases every record and text loaded so far, for callers that load many contents in one
/// process (tests, the fuzzer). Lists that point at them must be emptied first.
void liberaCargas();

}  // namespace apurix
