#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/Json.h"

#include <vector>

namespace tolvi {

/// The apps that can be started. Each is a bundle: a folder `Name.app` with a `Contents/Info.plist`.
class InstalledApps {
public:
    virtual ~InstalledApps() = default;

    /// Where apps are installed: the machine's folder, the system's, the user's.
    virtual std::vector<Path> folders() = 0;
    /// A bundle's information dictionary; null when it cannot be read.
    virtual Json info(const Path& bundle) = 0;
    /// At about `side` pixels, where there is a choice. An app without an icon gets a generic one.
    virtual std::optional<Image> icon(const Path& bundle, int side) = 0;

    /// Starts the app, or brings it to the front when it runs already.
    [[nodiscard]] virtual bool launch(const Path& bundle) = 0;

    /// The apps that open files of this one's type, the user's default first.
    virtual std::vector<Path> appsOpening(const Path& file) = 0;
    /// The apps that open web addresses, the user's default first.
    virtual std::vector<Path> browsers() = 0;
    /// Opens a web address in one of `browsers()`, or else in the default.
    [[nodiscard]] virtual bool openUrl(const std::string& url, const std::optional<Path>& browser) = 0;
};

} // namespace tolvi
