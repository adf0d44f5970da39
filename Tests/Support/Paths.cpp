#include "Support/Paths.h"

namespace tolvi::test::Paths {

Path buildFolder() {
    return TOLVI_BUILD_FOLDER;
}

Path sourceFolder() {
    return TOLVI_SOURCE_FOLDER;
}

Path program(std::string_view name) {
    return buildFolder() / "Tolvi.app/Contents/MacOS" / name;
}

Path fixture(std::string_view name) {
    return buildFolder() / "fixtures" / name;
}

} // namespace tolvi::test::Paths
