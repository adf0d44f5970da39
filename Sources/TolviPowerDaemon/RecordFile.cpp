#include "TolviPowerDaemon/RecordFile.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Json.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tolvi::PowerDaemon {
namespace {

void makeFolders(const Path& folder) {
    Path partial;
    for (const Path& name : folder) mkdir((partial /= name).c_str(), 0700);
}

} // namespace

std::optional<PowerDaemonRecord> RecordFile::read() const {
    const Json fields = Json::parse(Files::read(path_).value_or("")).value_or(nullptr);
    const auto previous = fields["previous"].boolean();
    const auto since = fields["since"].number();
    if (!previous || !since) return std::nullopt;
    return PowerDaemonRecord{*previous, *since};
}

bool RecordFile::write(const PowerDaemonRecord& record) const {
    const Path folder = path_.parent_path();
    makeFolders(folder);
    struct stat facts {};
    if (lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != geteuid()) return false;
    const Json fields = Json::object({{"previous", record.previous}, {"since", record.since}});
    return chmod(folder.c_str(), 0700) == 0 && Files::write(path_, fields.text(), 0600);
}

void RecordFile::remove() const {
    unlink(path_.c_str());
}

} // namespace tolvi::PowerDaemon
