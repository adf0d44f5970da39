# Language, warnings, sanitizers and build accelerators, the same for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g")
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)

add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_compile_options(
    -Wall -Wextra -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual
    # Designated initializers leave out the fields that keep their default.
    -Wno-missing-field-initializers
    # Peers repeat our arithmetic and must get the same bits: no fused multiply-add.
    -ffp-contract=off
    -fstack-protector-strong -ffunction-sections -fdata-sections)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises the last two falsely inside std::string, std::optional and std::variant.
    add_compile_options(-Wshadow=local -Wno-restrict -Wno-maybe-uninitialized)
endif()

# A program loads only the libraries that it calls, which keeps the helper's start short.
add_link_options(LINKER:--as-needed LINKER:--gc-sections LINKER:-z,relro)

set(TOLVI_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
if(TOLVI_SANITIZE)
    add_compile_options(-fsanitize=${TOLVI_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=${TOLVI_SANITIZE})
    # Asio's fences are beyond what the thread sanitizer models, which must not stop the build of the rest.
    if(TOLVI_SANITIZE MATCHES "thread")
        add_compile_options(-Wno-tsan)
    endif()
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # Relative paths let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

set(CMAKE_AUTOMOC_MOC_OPTIONS --include ${CMAKE_CURRENT_LIST_DIR}/MocPrelude.h)
