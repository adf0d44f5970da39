#include "TolviLinux/Module.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"

#include <dlfcn.h>

namespace tolvi {

void* Module::symbol(std::string_view module, const char* name) {
    // From the program's own folder alone: no search path can put other code in its place.
    const Path file = ThisProcess::executable().parent_path() / (std::string(module) + ".so");
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* found = handle ? dlsym(handle, name) : nullptr;
    if (!found) logLine(dlerror());
    return found;
}

} // namespace tolvi
