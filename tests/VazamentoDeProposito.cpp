// Leaks on purpose: LeakSanitizer must report it, or its silence about the suite proves nothing.
#include <cstdlib>

int main() {
    void* volatile perdido = std::malloc(64);
    perdido = nullptr;
    return perdido == nullptr ? 0 : 1;
}
