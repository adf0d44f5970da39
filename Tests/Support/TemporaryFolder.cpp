#include "Support/TemporaryFolder.h"

#include "TolviBase/System/Files.h"

#include <cstdlib>

namespace tolvi::test {

TemporaryFolder::TemporaryFolder() {
    // Short, since socket paths below it are limited to 107 bytes.
    std::string name = "/tmp/tolvi-test-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Path TemporaryFolder::write(const Path& relative, std::string_view content, unsigned mode) const {
    Path file = path_ / relative;
    if (!Files::write(file, content, mode)) throw std::runtime_error("cannot write " + file.string());
    return file;
}

} // namespace tolvi::test
