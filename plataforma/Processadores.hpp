// How many processors the run may use, for the parts of the work that are shared among threads.
#pragma once

namespace apurix {

/// The processors this process may run on (its affinity, which a container or `taskset` may
/// narrow), at least 1.
unsigned processadoresDisponiveis();

}  // namespace apurix
