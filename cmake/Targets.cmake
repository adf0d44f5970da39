# The kinds of target. Each takes every source below its folder, but for subfolders with a CMakeLists.txt of
# their own, and these arguments:
#   PUBLIC    targets that its headers need
#   PRIVATE   targets that only its sources need
#   PACKAGES  pkg-config packages that only its sources need

find_package(PkgConfig REQUIRED)

set(TOLVI_CONTENTS ${PROJECT_BINARY_DIR}/Tolvi.app/Contents)
set(TOLVI_MIC_CONTENTS ${TOLVI_CONTENTS}/Resources/TolviMic.driver/Contents)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

function(_tolvi_describe target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE;PACKAGES")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp *.h)
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    foreach(list IN LISTS nested)
        cmake_path(GET list PARENT_PATH folder)
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        list(REMOVE_ITEM sources main.cpp)
    endif()
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
    target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    foreach(package IN LISTS arg_PACKAGES)
        if(NOT TARGET PkgConfig::${package})
            pkg_check_modules(${package} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
        endif()
        target_link_libraries(${target} PRIVATE PkgConfig::${package})
    endforeach()
endfunction()

# A static library. It leaves out a main.cpp, which belongs to the folder's program.
function(tolvi_library target)
    add_library(${target} STATIC)
    _tolvi_describe(${target} ${ARGN})
endfunction()

function(tolvi_shared_library target)
    add_library(${target} SHARED)
    _tolvi_describe(${target} ${ARGN})
endfunction()

# A program of the bundle, made of the folder's main.cpp and the given libraries, and linked from bin/.
function(tolvi_program target)
    add_executable(${target} main.cpp)
    target_link_libraries(${target} PRIVATE ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOLVI_CONTENTS}/MacOS)
    file(CREATE_LINK ../Tolvi.app/Contents/MacOS/${target} ${PROJECT_BINARY_DIR}/bin/${target} SYMBOLIC)
endfunction()

# Code over a library that is slow to load, kept beside the programs until one needs it (TolviLinux/Module.h).
function(tolvi_module target)
    add_library(${target} MODULE)
    _tolvi_describe(${target} ${ARGN})
    set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${TOLVI_CONTENTS}/MacOS)
endfunction()

# A program that only tests and benchmarks start.
function(tolvi_fixture target)
    add_executable(${target})
    _tolvi_describe(${target} ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fixtures)
endfunction()

# A GoogleTest program. CTest runs each of its cases in a process of its own, labelled with the program.
function(tolvi_tests target)
    add_executable(${target})
    _tolvi_describe(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE TolviTestSupport GTest::gmock_main)
    # Optimising test bodies doubles their build time and gains nothing.
    target_compile_options(${target} PRIVATE -O0)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180 LABELS ${target})
endfunction()

# A program of measurements, which scripts/bench runs.
function(tolvi_benchmarks target)
    add_executable(${target})
    _tolvi_describe(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE TolviBenchmarkHarness)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchmarks)
endfunction()
