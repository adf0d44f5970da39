#pragma once

#include "TolviPlatform/Preferences.h"

#include <functional>

namespace tolvi {

/// The user's choices, read from the store each time. A value of the wrong type counts as absent.
class Settings {
public:
    explicit Settings(Preferences& store) : store_(store) {}

    /// Called after each write.
    std::function<void()> onChange = [] {};

    bool hudEnabled() const { return read(hudKey).boolean().value_or(true); }
    void setHudEnabled(bool enabled) { write(hudKey, enabled); }

    /// Empty for the standard colour.
    std::string colorID() const { return read(colorKey).string().value_or(""); }
    void setColorID(std::string_view id) { write(colorKey, id); }

    std::string mouth() const { return read(mouthKey).string().value_or("color"); }
    void setMouth(std::string_view mouth) { write(mouthKey, mouth); }

    /// The version that an update was reported to install, until a start sees whether it is the one that runs.
    std::string reportedUpdate() const { return read(updateKey).string().value_or(""); }
    void setReportedUpdate(std::string_view version) { write(updateKey, version.empty() ? Json() : Json(version)); }

    /// In the toolkit's own form.
    std::string studioFrame() const { return read(frameKey).string().value_or(""); }
    void setStudioFrame(std::string_view frame) { write(frameKey, frame); }

private:
    static constexpr const char* hudKey = "hudEnabled";
    static constexpr const char* colorKey = "tolvi-color";
    static constexpr const char* mouthKey = "tolvi-mouth";
    static constexpr const char* frameKey = "TolviStudio";
    static constexpr const char* updateKey = "TolviReportedUpdate";

    Json read(const char* key) const;
    void write(const char* key, const Json& value);

    Preferences& store_;
};

} // namespace tolvi
