#include "Harness/CallCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <dlfcn.h>
#include <pthread.h>

namespace {

// Plain integers of the program's own TLS block: counting allocates nothing and locks nothing.
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tLocks = 0;

} // namespace

// A sanitizer brings an allocator of its own, which these must not stand in front of. Then nothing is counted.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// The C library's own entries, to which ours forward.
// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)

namespace {

using MutexEntry = int (*)(pthread_mutex_t*);

/// Found on first use: the library's entry has no other name that a program may link to.
MutexEntry next(std::atomic<MutexEntry>& entry, const char* name) {
    MutexEntry found = entry.load(std::memory_order_relaxed);
    if (!found) {
        found = reinterpret_cast<MutexEntry>(dlsym(RTLD_NEXT, name));
        if (!found) std::abort();
        entry.store(found, std::memory_order_relaxed);
    }
    return found;
}

std::atomic<MutexEntry> gLock;
std::atomic<MutexEntry> gTryLock;

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    ++tAllocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    ++tAllocations;
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    ++tAllocations;
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    ++tAllocations;
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    ++tAllocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    ++tAllocations;
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return ENOMEM;
    *result = pointer;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    ++tLocks;
    return next(gLock, "pthread_mutex_lock")(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    ++tLocks;
    return next(gTryLock, "pthread_mutex_trylock")(mutex);
}

} // extern "C"

#endif

namespace tolvi::bench {
namespace {

CallCount counted(const std::function<void()>& action) {
    const CallCount before{tAllocations, tLocks};
    action();
    return {tAllocations - before.allocations, tLocks - before.locks};
}

} // namespace

CallCount countCalls(const std::function<void()>& action) {
    // A counter that missed these would find every piece of code clean. The copy allocates inside the C library, as a
    // call from any other shared library would.
    std::mutex mutex;
    const CallCount probe = counted([&] {
        const std::lock_guard lock(mutex);
        std::free(strdup("probe"));
    });
    if (probe.allocations != 1 || probe.locks != 1) throw std::runtime_error("the call counter sees nothing");
    return counted(action);
}

} // namespace tolvi::bench
