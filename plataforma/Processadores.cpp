/*
 * Counts the processors in the calling thread's affinity mask.
 */
#include "plataforma/Processadores.hpp"

#include <sched.h>

namespace apurix {

unsigned processadoresDisponiveis() {
    cpu_set_t conjunto;
    CPU_ZERO(&conjunto);
    // This also fails where the kernel's mask is larger than `cpu_set_t`.
    if (::sched_getaffinity(0, sizeof conjunto, &conjunto) != 0) return 1;
    const int quantos = CPU_COUNT(&conjunto);
    return quantos > 0 ? static_cast<unsigned>(quantos) : 1;
}

}  // namespace apurix
