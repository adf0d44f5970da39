#pragma once

#include <string_view>

/// Marks a module's entry point.
#define TOLVI_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

/// The helper starts once for each verb, and some libraries take longer to load than most verbs take to run. Code over
/// such a library lives in a module beside the program (`tolvi_module` in CMake) and is loaded on first use.
namespace tolvi::Module {

/// Null, after a line on standard error, when the module cannot be loaded. A module is never unloaded.
void* symbol(std::string_view module, const char* name);

template <class Function>
Function* entry(std::string_view module, const char* name) {
    return reinterpret_cast<Function*>(symbol(module, name));
}

} // namespace tolvi::Module
