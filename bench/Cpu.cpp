/*
 * Finds the least busy permitted CPU from two readings of the kernel's tick counters, unless the
 * caller names one, and then narrows the affinity mask of the process to that CPU alone. Children
 * inherit the mask, so the binding has to come before anything is spawned.
 */
#include "bench/Cpu.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace apurix::bench {
namespace {

// Busy and total ticks of each CPU so far.
std::vector<std::pair<long long, long long>> tiques() {
    std::vector<std::pair<long long, long long>> porCpu;
    std::ifstream stat("/proc/stat");
    std::string rotulo;
    while (stat >> rotulo) {
        // The size test skips the "cpu" line that sums all CPUs, while "cpu12" passes and gives
        // index 12.
        if (rotulo.size() > 3 && rotulo.compare(0, 3, "cpu") == 0) {
            const auto cpu = static_cast<std::size_t>(std::stoi(rotulo.substr(3)));
            long long total = 0;
            long long ocioso = 0;
            // Stops after eight fields because the guest times that follow are already counted in
            // user and nice.
            for (int campo = 0; campo < 8; ++campo) {
                long long valor = 0;
                stat >> valor;
                total += valor;
                if (campo == 3 || campo == 4) ocioso += valor;  // idle and iowait
            }
            // Numbers may have gaps, so a CPU without a line keeps {0, 0}.
            if (porCpu.size() <= cpu) porCpu.resize(cpu + 1);
            porCpu[cpu] = {total - ocioso, total};
        }
        stat.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return porCpu;
}

// Of the CPUs this process may run on, the one least busy over the next second.
int cpuMenosOcupada(const cpu_set_t& permitidas) {
    const auto antes = tiques();
    ::sleep(1);
    const auto depois = tiques();
    int escolhida = -1;
    double menor = 2;
    for (std::size_t cpu = 0; cpu < std::min(antes.size(), depois.size()); ++cpu) {
        if (!CPU_ISSET(cpu, &permitidas)) continue;
        const auto total = static_cast<double>(depois[cpu].second - antes[cpu].second);
        const double ocupacao =
            total > 0 ? static_cast<double>(depois[cpu].first - antes[cpu].first) / total : 0;
        // 30 busy ticks of 100 give 0.3. The `<=` hands a tie to the higher number.
        if (ocupacao <= menor) {
            menor = ocupacao;
            escolhida = static_cast<int>(cpu);
        }
    }
    return escolhida;
}

}  // namespace

int prendeNumaCpu(int pedida) {
    cpu_set_t permitidas;
    CPU_ZERO(&permitidas);
    if (::sched_getaffinity(0, sizeof permitidas, &permitidas) != 0) return -1;
    // A requested CPU is not looked up in `permitidas`: if it is not allowed, sched_setaffinity
    // fails and the result is -1.
    const int cpu = pedida >= 0 ? pedida : cpuMenosOcupada(permitidas);
    if (cpu < 0) return -1;
    cpu_set_t uma;
    CPU_ZERO(&uma);
    CPU_SET(static_cast<std::size_t>(cpu), &uma);
    return ::sched_setaffinity(0, sizeof uma, &uma) == 0 ? cpu : -1;
}

}  // namespace apurix::bench
