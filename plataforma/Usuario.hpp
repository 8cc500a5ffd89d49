// The user who runs the program, as the password database knows them.
#pragma once

#include <optional>
#include <string>

namespace apurix {

/// The home directory of the user running the program, from the password database (never from
/// the environment), or nothing when the database gives none.
std::optional<std::string> diretorioPessoal();

}  // namespace apurix
