#include "TolviLinux/Privacy/PromptPrograms.h"

#include "TolviBase/System/Files.h"
#include "TolviCore/Windows/WindowPrivacy.h"
#include "TolviLinux/Apps/Processes.h"

namespace tolvi::PromptPrograms {

bool runs(Pid pid) {
    if (pid <= 0) return false;
    const auto record = Processes::record(pid);
    if (!record) return false;
    const auto nameOf = [](Pid process) {
        const auto executable = Processes::executable(process);
        return executable ? executable->filename().string() : Processes::programName(process);
    };
    const std::string executable = nameOf(pid);
    const std::string starter = record->parent > 0 ? nameOf(record->parent) : "";
    const auto maps = Files::read(Path("/proc") / std::to_string(pid) / "maps");
    const bool speaksAssuan = maps && maps->find("/libassuan.so") != std::string::npos;
    return WindowPrivacy::isPromptProgram({executable, starter, speaksAssuan});
}

} // namespace tolvi::PromptPrograms
