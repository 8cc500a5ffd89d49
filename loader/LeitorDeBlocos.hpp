// A file read to its end in blocks of whole lines, as far as its reads go and not as far as the
// size it claims (a pipe claims none). A regular file that another program changes while it is
// read is refused, as what was read belongs to no one version of it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "loader/Recusa.hpp"

namespace apurix {

class LeitorDeBlocos {
  public:
    /// Reads the open descriptor of the file named `caminho`, which it does not own, in blocks of
    /// `tamanhoDoBloco` bytes, or more for a line longer than that.
    LeitorDeBlocos(int descritor, std::string_view caminho, std::size_t tamanhoDoBloco);

    /// Hands out, as its blocks, views of `mapeado`: the whole content of the regular file open
    /// at `descritor`, mapped, cut after a line end about every `tamanhoDoBloco` bytes, with
    /// nothing read or copied. The file is checked as if it had been read.
    LeitorDeBlocos(int descritor, std::string_view caminho, std::size_t tamanhoDoBloco,
                   std::string_view mapeado);

    LeitorDeBlocos(const LeitorDeBlocos&) = delete;
    LeitorDeBlocos& operator=(const LeitorDeBlocos&) = delete;

    /// The next lines of the file, cut after their last line end (CorteDeLinhas), valid until the
    /// next call; at the end of the file (`fim()`), what is left after the last line end. Nothing
    /// when a read failed, or when a regular file changed while it was read, as found at its end:
    /// `getFalha` then says why, and nothing more is read.
    std::optional<std::string_view> proximo();

    /// Whether the last block given was the end of the file.
    bool fim() const { return acabou; }

    /// Why the last call to proximo gave nothing.
    const Recusa& getFalha() const { return falha; }

    /// The refusal of a regular file that is no longer the one that was being read: another
    /// file, another size or other times than when the reading started, or more bytes read than
    /// it held, or, at the end, fewer. Nothing when it is the same, and for a pipe or a device,
    /// which have nothing to compare.
    std::optional<Recusa> mudou() const;

    /// That refusal, for the file named `caminho`.
    static Recusa mudanca(std::string_view caminho);

  private:
    LeitorDeBlocos(int descritor, std::string_view caminho, std::size_t tamanhoDoBloco,
                   std::optional<std::string_view> mapeado);
    std::string_view proximoMapeado();
    void cresce();

    int descritor;
    std::string_view caminho;
    // The file as it was when the reading started, for a regular file.
    bool regular = false;
    struct stat inicial {};
    std::uint64_t lidosAteAgora = 0;
    std::unique_ptr<char[]> memoria;
    // The file mapped, when it is; its blocks handed out up to `lidosAteAgora`.
    std::optional<std::string_view> mapeado;
    std::size_t capacidade;
    // What the last block left over: the start of a line, at [inicioPendente, cheios).
    std::size_t inicioPendente = 0;
    std::size_t cheios = 0;
    bool acabou = false;
    Recusa falha;
};

}  // namespace apurix
