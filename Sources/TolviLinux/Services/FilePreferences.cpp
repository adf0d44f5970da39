#include "TolviLinux/Services/FilePreferences.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviLinux/Xdg.h"

namespace tolvi {
namespace {

Path fileOf(std::string_view domain) {
    return Xdg::configHome() / "tolvi" / (std::string(domain) + ".plist");
}

} // namespace

Json FilePreferences::read(std::string_view domain) {
    const auto content = Files::read(fileOf(domain));
    const auto values = content ? PropertyList::parse(*content) : std::nullopt;
    return values && values->fields() ? *values : Json::object();
}

bool FilePreferences::write(std::string_view domain, const std::string& key, const Json& value) {
    const Path file = fileOf(domain);
    const auto content = Files::read(file);
    // Writing over a file that could not be read would lose its other values.
    if (!content && Files::exists(file)) return false;
    const auto changed = PropertyList::withValue(content.value_or(""), key, value);
    return changed && Files::write(file, *changed);
}

Path FilePreferences::downloadsFolder() {
    return Xdg::userFolder("DOWNLOAD", "Downloads");
}

} // namespace tolvi
