// One load of a candidate file: its lines, in file order, checked for their encoding and their
// fields, made into candidates and linked to their parties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/Ligacao.hpp"
#include "loader/LinhaDeCandidato.hpp"
#include "model/Candidato.hpp"
#include "model/Coligacao.hpp"
#include "model/Partido.hpp"
#include "plataforma/Arena.hpp"

namespace apurix {

class Carga {
  public:
    /// Loads the file named `arquivo` into the lists, with its records made in `arena`.
    Carga(std::string_view arquivo, Arena& arena, std::vector<Candidato*>& listaCandidatos,
          std::vector<Partido*>& listaPartidos, std::vector<Coligacao*>& listaColigacoes);

    Carga(const Carga&) = delete;
    Carga& operator=(const Carga&) = delete;

    /// The next lines of the file, each ended by a line feed; in the last block, the text after
    /// the last line feed is a line too. A malformed line stops the run, naming it.
    void bloco(std::string_view texto, bool ultimo);

  private:
    void linha(std::string_view texto);
    [[noreturn]] void recusa(std::string_view motivo) const;

    std::string_view arquivo;
    Arena& arena;
    std::vector<Candidato*>& listaCandidatos;
    Ligacao ligacao;
    std::int64_t numeroDaLinha = 0;
    std::int64_t totalDeVotos = 0;
    bool totalIncerto = false;
    // Reused from line to line.
    LinhaDeCandidato campos;
    std::string motivo;
};

}  // namespace apurix
