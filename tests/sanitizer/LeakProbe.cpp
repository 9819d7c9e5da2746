// A sanitized process that loads a library with thread-local data and lays
// the heap so that this thread's block of it starts 16 bytes into a page,
// right behind an allocator chunk header; then it ends through the leak
// check. With "leak" it loses a block first.
// Usage: leak_probe LIBRARY [leak]. Exit code 3: the block was not placed.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A freed block is handed out again by the next allocation of its size.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

namespace {
constexpr int MaxKept = 100000;
void* kept[MaxKept];  // reachable to the end
void* volatile lost;
bool AtPageOffset16(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & 4095) == 16;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto* touch = reinterpret_cast<long* (*)()>(dlsym(library, "LeakProbeTouch"));
    // The block is as big as the library's thread-local data.
    void* slot = nullptr;
    for (int n = 0; n < MaxKept && !slot; ++n) {
        void* p = std::malloc(sizeof(long));
        if (AtPageOffset16(p))
            slot = p;
        else
            kept[n] = p;
    }
    std::free(slot);
    const long* block = touch();
    if (!slot || !AtPageOffset16(block)) {
        std::fprintf(stderr, "thread-local block at %p, not 16 bytes into a page\n", static_cast<const void*>(block));
        return 3;
    }
    if (argc > 2 && std::strcmp(argv[2], "leak") == 0) {
        lost = std::malloc(77);
        lost = nullptr;
    }
    return 0;
}
