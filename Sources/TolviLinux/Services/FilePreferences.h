#pragma once

#include "TolviPlatform/Preferences.h"

namespace tolvi {

/// A domain is the property list `tolvi/<domain>.plist` in the user's configuration folder.
class FilePreferences final : public Preferences {
public:
    Json read(std::string_view domain) override;
    bool write(std::string_view domain, const std::string& key, const Json& value) override;
    Path downloadsFolder() override;
};

} // namespace tolvi
