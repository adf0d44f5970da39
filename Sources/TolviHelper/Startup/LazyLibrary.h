#pragma once

// The helper's own definitions of a shared library's functions. Each finds the library's on its first call, so that a
// verb that never calls the library never maps it: mapping and binding a library at start costs a one-shot verb more
// than most of its work.

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace tolvi::LazyLibrary {

/// Stops the process when the library cannot be loaded, as a missing library would have stopped it at start.
inline void* open(const char* file) {
    void* found = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!found) {
        std::fprintf(stderr, "cannot load %s: %s\n", file, dlerror());
        std::abort();
    }
    return found;
}

template <auto& function>
auto* real(void* library, const char* name) {
    using Pointer = decltype(&function);
    static const auto found = reinterpret_cast<Pointer>(dlsym(library, name));
    if (!found) {
        std::fprintf(stderr, "a library lacks %s\n", name);
        std::abort();
    }
    return found;
}

} // namespace tolvi::LazyLibrary

/// Defines `name()`, the handle of the library in `file`, opened on its first call.
#define TOLVI_LAZY_LIBRARY(name, file)                                                                                 \
    namespace {                                                                                                        \
    void* name() {                                                                                                     \
        static void* const handle = tolvi::LazyLibrary::open(file);                                                    \
        return handle;                                                                                                 \
    }                                                                                                                  \
    }

/// Defines `name` to call the function of that name in the library that `library()` opens. The parameters and
/// arguments come as lists in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TOLVI_LAZY(library, result, name, parameters, arguments)                                                       \
    extern "C" result name parameters {                                                                                \
        return tolvi::LazyLibrary::real<name>(library(), #name) arguments;                                             \
    }
// NOLINTEND(bugprone-macro-parentheses)
