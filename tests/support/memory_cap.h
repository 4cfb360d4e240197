#pragma once
// Running out of memory without using it: a death test's child caps its own address space
// a little above what it maps already, so that a large allocation fails at once instead of
// taking real memory. AddressSanitizer reserves terabytes of address space up front, so its
// builds cannot cap it (kCanCapMemory is false there and such tests are left out).

#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <unistd.h>

namespace swivex::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kCanCapMemory = false;
#else
inline constexpr bool kCanCapMemory = true;
#endif

// The size of this process's address space now, from /proc/self/statm (0 if unknown).
inline std::size_t MappedBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Lets this process map at most headroomBytes more than it maps now. For the child of a
// death test only: the cap is never lifted. False when it could not be set.
inline bool CapMemoryAbove(std::size_t headroomBytes) {
    const std::size_t now = MappedBytes();
    if (now == 0) {
        return false;
    }
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(now + headroomBytes);
    return setrlimit(RLIMIT_AS, &cap) == 0;
}

} // namespace swivex::test
