#include "TolviLinux/LinuxPlatform.h"

#include "TolviLinux/Input/XKeyboard.h"
#include "TolviLinux/Input/XPointer.h"
#include "TolviLinux/Services/LinuxUserSession.h"

namespace tolvi {
namespace {

class LinuxPlatform final : public Platform {
public:
    // Input
    Keyboard& keyboard() override { return keyboard_; }
    Pointer& pointer() override { return pointer_; }
    UserSession& userSession() override { return userSession_; }

private:
    // Input
    XInjector injector_;
    XKeyboard keyboard_{injector_};
    XPointer pointer_{injector_};
    LinuxUserSession userSession_;
};

} // namespace

std::unique_ptr<Platform> makeLinuxPlatform() {
    return std::make_unique<LinuxPlatform>();
}

} // namespace tolvi
