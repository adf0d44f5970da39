#include "TolviLinux/Sysfs.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/SystemRoot.h"

namespace tolvi::Sysfs {

std::vector<Path> devices(std::string_view deviceClass) {
    return Files::list(systemRoot() / "sys/class" / deviceClass);
}

std::string text(const Path& attribute) {
    const std::string content = Files::read(attribute).value_or("");
    return content.substr(0, content.find('\n'));
}

std::optional<std::int64_t> number(const Path& attribute) {
    return parseInteger<std::int64_t>(text(attribute));
}

} // namespace tolvi::Sysfs
