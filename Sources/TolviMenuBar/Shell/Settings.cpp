#include "TolviMenuBar/Shell/Settings.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviMenuBar/Shell/AppBundle.h"

namespace tolvi {

Json Settings::read(const char* key) const {
    return store_.read(AppBundle::usualIdentifier)[key];
}

void Settings::write(const char* key, const Json& value) {
    if (!store_.write(AppBundle::usualIdentifier, key, value)) logLine(std::string("Tolvi could not save ") + key);
    onChange();
}

} // namespace tolvi
