#pragma once

#include "TolviPlatform/Windows.h"

/// The programs that ask for passwords, known by the traces that the kernel keeps of their processes.
namespace tolvi::PromptPrograms {

/// Whether the process runs one, by its executable's name, the libraries it has loaded and the process that started
/// it. False for a process that cannot be read.
bool runs(Pid pid);

} // namespace tolvi::PromptPrograms
