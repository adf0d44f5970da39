#include "TolviMenuBar/Shell/AppBundle.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"

namespace tolvi {

AppBundle AppBundle::main() {
    const Path folder = ThisProcess::executable().parent_path();
    const auto info = PropertyList::parse(Files::read(folder.parent_path() / "Info.plist").value_or(""));
    if (!info) return {.path = folder};
    return {.path = folder.parent_path().parent_path(),
            .identifier = (*info)["CFBundleIdentifier"].string(),
            .version = (*info)["CFBundleShortVersionString"].string()};
}

} // namespace tolvi
