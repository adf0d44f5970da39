#include "Support/TemporaryFolder.h"

#include "TolviBase/System/Files.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace tolvi::test {
namespace {

struct Living {
    std::mutex mutex;
    std::set<Path> folders;
};

Living& living() {
    static Living* const folders = new Living; // never destroyed, since a signal's thread may still use it at exit
    return *folders;
}

} // namespace

TemporaryFolder::TemporaryFolder() {
    // Short, since socket paths below it are limited to 107 bytes.
    std::string name = "/tmp/tolvi-test-XXXXXX";
    const std::scoped_lock lock(living().mutex);
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
    living().folders.insert(path_);
}

TemporaryFolder::~TemporaryFolder() {
    const std::scoped_lock lock(living().mutex);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    living().folders.erase(path_);
}

void TemporaryFolder::removeAllAndExit(const std::function<void(const Path&)>& first, int status) {
    living().mutex.lock();
    for (const Path& folder : living().folders) first(folder);
    std::error_code ignored;
    for (const Path& folder : living().folders) std::filesystem::remove_all(folder, ignored);
    std::_Exit(status);
}

Path TemporaryFolder::write(const Path& relative, std::string_view content, unsigned mode) const {
    Path file = path_ / relative;
    if (!Files::write(file, content, mode)) throw std::runtime_error("cannot write " + file.string());
    return file;
}

} // namespace tolvi::test
