#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviLinux/Services/Bus.h"
#include "TolviPlatform/Power.h"

namespace tolvi {

/// Facts come from sysfs. Sleep is disabled while this holds logind's inhibitor, which also ends with the process.
class LinuxPower final : public Power {
public:
    PowerFacts facts() override;
    std::optional<bool> isSleepDisabled() override { return static_cast<bool>(inhibitor_); }
    bool setSleepDisabled(bool disabled) override;

private:
    Bus system_{Bus::Kind::system};
    FileDescriptor inhibitor_;
};

} // namespace tolvi
