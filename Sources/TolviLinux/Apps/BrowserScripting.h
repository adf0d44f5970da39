#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviPlatform/Scripting.h"

namespace tolvi {

/// Linux apps take no scripts. The one question that Tolvi asks browsers by script, the mode and the address of their
/// front window, is answered from what each browser tells of itself: the Chromium family over the accessibility bus,
/// Firefox in its title. What cannot be told fails as a script would.
class BrowserScripting final : public Scripting {
public:
    BrowserScripting(XConnection& x, AppIdentities& identities) : x_(x), identities_(identities) {}

    ScriptResult run(const std::string& script) override;

private:
    ScriptResult frontWindowOf(std::string_view id);

    XConnection& x_;
    AppIdentities& identities_;
};

} // namespace tolvi
