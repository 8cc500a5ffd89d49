// A person at a terminal edits the name with libedit and completes it with Tab; a pipe or a file
// gives its bytes as they are.
#include "plataforma/Entrada.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <histedit.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "plataforma/Console.hpp"
#include "plataforma/Descritor.hpp"
#include "plataforma/Falha.hpp"
#include "plataforma/Usuario.hpp"

namespace apurix::console {
namespace {

// libedit counts columns and erases characters by the locale's encoding; the names, the files
// and the reports are UTF-8 whatever the environment says, so that encoding is set while the
// line is edited, and the one before is put back.
class EmUtf8 {
  public:
    EmUtf8() {
        const char* atual = std::setlocale(LC_CTYPE, nullptr);
        anterior = atual != nullptr ? atual : "C";
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    EmUtf8(const EmUtf8&) = delete;
    EmUtf8& operator=(const EmUtf8&) = delete;
    ~EmUtf8() { std::setlocale(LC_CTYPE, anterior.c_str()); }

  private:
    std::string anterior;
};

struct FechaArquivo {
    void operator()(std::FILE* arquivo) const { std::fclose(arquivo); }
};

struct FechaEditor {
    void operator()(EditLine* editor) const { el_end(editor); }
};

struct FechaDiretorio {
    void operator()(DIR* diretorio) const { ::closedir(diretorio); }
};

// The prompt is a line of standard output of its own, written before: the editor shows none.
const char* semPrompt(EditLine*) { return ""; }

// Completions listed at most, so that Tab in a huge directory does not flood the screen.
constexpr std::size_t maximoListado = 100;

// The directory that the typed part before the last "/" names, read as the opening reads it:
// "~/" is the home directory when nothing named "~" exists.
std::string diretorioDigitado(std::string_view digitado) {
    if (digitado.empty()) return ".";
    std::string diretorio(digitado);
    struct stat estado {};
    if (diretorio.starts_with("~/") && ::stat("~", &estado) != 0) {
        if (const std::optional<std::string> casa = diretorioPessoal()) {
            diretorio = *casa + diretorio.substr(1);
        }
    }
    return diretorio;
}

// Tab: completes the file name that the line holds before the cursor. The whole line is the
// name, blanks included, so no word is cut from it and nothing is quoted. One match is completed
// (with "/" when it is a directory), several as far as they agree, and listed below the line
// when they agree no further.
unsigned char completa(EditLine* editor, int) {
    const LineInfo* linha = el_line(editor);
    const std::string_view antes(linha->buffer,
                                 static_cast<std::size_t>(linha->cursor - linha->buffer));
    const std::size_t barra = antes.rfind('/');
    const std::string_view pasta =
        barra == std::string_view::npos ? std::string_view() : antes.substr(0, barra + 1);
    const std::string_view inicio =
        barra == std::string_view::npos ? antes : antes.substr(barra + 1);
    const std::string diretorio = diretorioDigitado(pasta);

    const std::unique_ptr<DIR, FechaDiretorio> aberto(::opendir(diretorio.c_str()));
    if (!aberto) return CC_REFRESH_BEEP;
    std::vector<std::string> achados;
    while (const dirent* entrada = ::readdir(aberto.get())) {
        const std::string_view nome = entrada->d_name;
        if (nome == "." || nome == ".." || !nome.starts_with(inicio)) continue;
        // Hidden names only when their dot is typed, as shells complete them.
        if (nome.starts_with('.') && !inicio.starts_with('.')) continue;
        achados.emplace_back(nome);
    }
    if (achados.empty()) return CC_REFRESH_BEEP;
    std::sort(achados.begin(), achados.end());

    // Sorted, the names agree as far as the first and the last do, and no further than a whole
    // character, since the editor inserts characters.
    const std::string& primeiro = achados.front();
    const std::string& ultimo = achados.back();
    std::size_t comum = 0;
    while (comum < primeiro.size() && comum < ultimo.size() && primeiro[comum] == ultimo[comum]) {
        ++comum;
    }
    while (comum < primeiro.size() && comum > inicio.size() &&
           (static_cast<unsigned char>(primeiro[comum]) & 0xc0) == 0x80) {
        --comum;
    }
    std::string acrescimo = achados.front().substr(inicio.size(), comum - inicio.size());
    if (achados.size() == 1) {
        struct stat estado {};
        const std::string caminho = (pasta.empty() ? std::string() : diretorio) + achados.front();
        if (::stat(caminho.c_str(), &estado) == 0 && S_ISDIR(estado.st_mode)) acrescimo += '/';
    }
    if (!acrescimo.empty()) {
        return el_insertstr(editor, acrescimo.c_str()) == 0 ? CC_REFRESH : CC_REFRESH_BEEP;
    }
    if (achados.size() == 1) return CC_REFRESH;

    std::FILE* eco = nullptr;
    if (el_get(editor, EL_GETFP, 1, &eco) != 0 || eco == nullptr) return CC_REFRESH_BEEP;
    std::fputc('\n', eco);
    for (std::size_t k = 0; k < achados.size() && k < maximoListado; ++k) {
        std::fprintf(eco, "%s\n", achados[k].c_str());
    }
    if (achados.size() > maximoListado) {
        std::fprintf(eco, "... e mais %zu\n", achados.size() - maximoListado);
    }
    return CC_REDISPLAY;
}

// Ctrl-D: on an empty line, the end of the input, as at the terminal without an editor and with
// nothing echoed; elsewhere it deletes the character under the cursor.
unsigned char terminaOuApaga(EditLine* editor, int) {
    const LineInfo* linha = el_line(editor);
    if (linha->buffer == linha->lastchar) return CC_EOF;
    if (linha->cursor == linha->lastchar) return CC_REFRESH_BEEP;
    el_cursor(editor, 1);
    el_deletestr(editor, 1);
    return CC_REFRESH;
}

// The terminal's settings from before the editor, which a stop of the run puts back while the
// editor holds the terminal: writing the question may fail, and the run then ends there.
termios antesDoEditor{};

void devolveTerminal() { ::tcsetattr(STDIN_FILENO, TCSANOW, &antesDoEditor); }

// The terminal held by the editor from before the question to the end of the reading: a key
// typed after the question appears then reaches the editor alone, never the terminal's own line
// editing, which would echo it a second time or take a Ctrl-D that the editor never sees.
class TerminalDoEditor {
  public:
    explicit TerminalDoEditor(EditLine* editor) {
        el_set(editor, EL_PREP_TERM, 1);
        aoParar(devolveTerminal);
    }
    TerminalDoEditor(const TerminalDoEditor&) = delete;
    TerminalDoEditor& operator=(const TerminalDoEditor&) = delete;
    // The editor gives the terminal back itself when its reading ends.
    ~TerminalDoEditor() { aoParar(nullptr); }
};

// Writes the question with everything queued before it.
void escrevePergunta(std::string_view pergunta) {
    saida().acrescenta(pergunta);
    descarrega();
}

// The line typed at the terminal that standard input is, echoed to that terminal (opened anew,
// so that a redirected standard output gets none of the echo), after the question. Nothing, and
// no question written, when no editor can be set up there; the terminal's own line editing then
// serves.
std::optional<Resposta> leNoTerminal(std::size_t maximo, std::string_view pergunta) {
    if (::tcgetattr(STDIN_FILENO, &antesDoEditor) != 0) return std::nullopt;
    const char* terminal = ::ttyname(STDIN_FILENO);
    if (terminal == nullptr) return std::nullopt;
    Descritor saida(::open(terminal, O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!saida.aberto()) return std::nullopt;
    const std::unique_ptr<std::FILE, FechaArquivo> eco(::fdopen(saida.get(), "w"));
    if (!eco) return std::nullopt;
    saida.solta();

    const EmUtf8 utf8;
    const std::unique_ptr<EditLine, FechaEditor> editor(
        el_init("apurix", stdin, eco.get(), stderr));
    if (!editor) return std::nullopt;
    el_set(editor.get(), EL_EDITOR, "emacs");
    // Ctrl-C or a hang-up while the line is edited puts the terminal back as it was.
    el_set(editor.get(), EL_SIGNAL, 1);
    el_set(editor.get(), EL_PROMPT, semPrompt);
    // Added by the wide call, which keeps the names as given; the narrow one copies them and
    // never frees the copies.
    el_wset(editor.get(), EL_ADDFN, L"apurix-completa", L"completa o nome do arquivo", completa);
    el_set(editor.get(), EL_BIND, "^I", "apurix-completa", nullptr);
    el_wset(editor.get(), EL_ADDFN, L"apurix-fim", L"termina a entrada ou apaga", terminaOuApaga);
    el_set(editor.get(), EL_BIND, "^D", "apurix-fim", nullptr);

    int tamanho = 0;
    const char* lida = nullptr;
    {
        const TerminalDoEditor doEditor(editor.get());
        escrevePergunta(pergunta);
        lida = el_gets(editor.get(), &tamanho);
    }
    Resposta resposta;
    if (lida == nullptr || tamanho <= 0) {
        if (tamanho < 0) {
            resposta.tipo = Resposta::Tipo::erro;
            resposta.erro = errno;
        }
        return resposta;
    }
    std::string_view linha(lida, static_cast<std::size_t>(tamanho));
    if (linha.ends_with('\n')) linha.remove_suffix(1);
    if (linha.size() > maximo) {
        resposta.tipo = Resposta::Tipo::longaDemais;
    } else {
        resposta.tipo = Resposta::Tipo::linha;
        resposta.texto = linha;
    }
    return resposta;
}

}  // namespace

Resposta leResposta(std::size_t maximo, std::string_view pergunta) {
    if (::isatty(STDIN_FILENO) == 1) {
        if (std::optional<Resposta> digitada = leNoTerminal(maximo, pergunta)) {
            return std::move(*digitada);
        }
    }
    escrevePergunta(pergunta);
    return leLinhaDe(STDIN_FILENO, maximo);
}

Resposta leLinhaDe(int descritor, std::size_t maximo) {
    Resposta resposta;
    std::string& linha = resposta.texto;
    bool leuAlgo = false;
    bool fimDeLinha = false;
    // One byte past the limit is kept, as it may be the carriage return of the line end.
    while (linha.size() <= maximo + 1) {
        char byte = 0;
        const ssize_t lidos = ::read(descritor, &byte, 1);
        if (lidos < 0) {
            if (errno == EINTR) continue;
            // A standard input closed before the program started gives no line, like an empty one.
            if (errno == EBADF && !leuAlgo) return resposta;
            resposta.tipo = Resposta::Tipo::erro;
            resposta.erro = errno;
            linha.clear();
            return resposta;
        }
        if (lidos == 0) break;
        leuAlgo = true;
        if (byte == '\n') {
            fimDeLinha = true;
            break;
        }
        linha += byte;
    }
    if (!leuAlgo) return resposta;
    if (fimDeLinha && linha.ends_with('\r')) linha.pop_back();
    if (linha.size() > maximo) {
        resposta.tipo = Resposta::Tipo::longaDemais;
        linha.clear();
        linha.shrink_to_fit();
    } else {
        resposta.tipo = Resposta::Tipo::linha;
    }
    return resposta;
}

}  // namespace apurix::console
