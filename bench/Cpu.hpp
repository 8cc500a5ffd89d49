// The one CPU the benchmark and every program it starts run on.
#pragma once

namespace apurix::bench {

/// Binds this process, and so every child it starts, to the CPU `pedida`, or where that is
/// negative to the least busy over one second of those it may run on. Returns the CPU, or -1
/// where the system refused.
int prendeNumaCpu(int pedida);

}  // namespace apurix::bench
