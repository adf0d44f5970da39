#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"

#include <cstdint>
#include <optional>

namespace tolvi {

inline constexpr std::string_view powerDaemonService = "io.tolvi.host.power";

/// The power daemon's place in the system, as the daemon sees it.
class PowerServiceHost {
public:
    virtual ~PowerServiceHost() = default;

    /// Makes this process the only daemon, for as long as it lives. False while another one runs or serves the
    /// socket, which it then keeps.
    virtual bool claim() = 0;

    /// A listening local socket; none on failure.
    virtual FileDescriptor listen() = 0;
    /// The user that the other end runs as, when it is the helper or the application that was installed with this
    /// daemon; none for any other program.
    virtual std::optional<std::uint32_t> trustedCaller(int connection) = 0;
    virtual Path recordFolder() = 0;
};

/// The same, as its clients see it.
class PowerService {
public:
    virtual ~PowerService() = default;

    /// Starts the daemon if need be. None when it is not there, or what answers is not the daemon.
    virtual FileDescriptor connect() = 0;

    enum class Registration { noServiceManager, notRegistered, enabled };
    virtual Registration registration() = 0;

    enum class Change { done, unsafeLocation, notAuthorized, failed };
    /// May ask the user for an administrator's password.
    [[nodiscard]] virtual Change setRegistered(bool isRegistered) = 0;
    /// False where the desktop has no such settings.
    [[nodiscard]] virtual bool openSettings() = 0;
};

} // namespace tolvi
