// The home directory is taken from the password database, as the program reads no environment.
#include "plataforma/Usuario.hpp"

#include <pwd.h>
#include <unistd.h>

namespace apurix {

std::optional<std::string> diretorioPessoal() {
    const passwd* registro = ::getpwuid(::getuid());
    if (registro == nullptr || registro->pw_dir == nullptr || *registro->pw_dir == '\0') {
        return std::nullopt;
    }
    return std::string(registro->pw_dir);
}

}  // namespace apurix
