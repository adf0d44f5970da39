#pragma once

#include "TolviBase/System/Files.h"
#include "TolviLinux/Services/Bus.h"
#include "TolviPlatform/PowerService.h"

// The service is a Unix socket, and systemd starts the daemon when someone connects. Linux programs carry no signature,
// so each side goes by the kernel's word on its peer: the daemon must be root, and a caller must be running one of the
// programs beside the daemon.
namespace tolvi {

class SystemdPowerServiceHost final : public PowerServiceHost {
public:
    bool claim() override;
    FileDescriptor listen() override;
    std::optional<std::uint32_t> trustedCaller(int connection) override;
    Path recordFolder() override;

private:
    std::optional<FileLock> lock_;
};

class SystemdPowerService final : public PowerService {
public:
    FileDescriptor connect() override;
    Registration registration() override;
    Change setRegistered(bool isRegistered) override;
    bool openSettings() override { return false; }

private:
    bool install(const Path& daemon);
    bool uninstall();
    bool manage(const std::string& method, std::string_view signature = "", const Json::Array& values = {});

    Bus system_{Bus::Kind::system};
};

} // namespace tolvi
