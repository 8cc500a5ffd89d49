// A file's bytes asked for ahead of the check that reads them first.
#pragma once

namespace apurix {

/// In the UTF-8 check of a file's text, window by window: the bytes 2 KiB ahead of `lugar`,
/// which come from memory, not from the cache, on their first read. With and without, and the
/// file mapped at once, nacao 0.98 to 0.99 of the time (21 to 41 interleaved rounds, eight
/// series); ahead by 512 bytes to 16 KiB, the same within the noise.
[[gnu::always_inline]] inline void antecipaArquivo(const char* lugar) {
    __builtin_prefetch(lugar + 2048);
}

}  // namespace apurix
