#include "TolviLinux/LinuxPlatform.h"

#include "TolviLinux/Input/XKeyboard.h"

namespace tolvi {
namespace {

class LinuxPlatform final : public Platform {
public:
    // Input
    Keyboard& keyboard() override { return keyboard_; }

private:
    // Input
    XInjector injector_;
    XKeyboard keyboard_{injector_};
};

} // namespace

std::unique_ptr<Platform> makeLinuxPlatform() {
    return std::make_unique<LinuxPlatform>();
}

} // namespace tolvi
