#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tolvi {

/// The system's manager of camera extensions. It calls back from the event loop of the main thread.
class CameraExtensions {
public:
    enum class Change { activate, deactivate };
    enum class Failure { cancelled, outsideApplications, other };

    /// One of `finished` and `failed` ends a request.
    struct Observer {
        std::function<void()> needsApproval;
        std::function<void(bool afterRestart)> finished;
        std::function<void(Failure, const std::string& description)> failed;
    };

    struct Properties {
        bool isEnabled = false;
        bool isAwaitingUserApproval = false;
        bool isUninstalling = false;
    };

    virtual ~CameraExtensions() = default;

    /// Activating replaces any other version that is installed.
    virtual void submit(Change change, std::string_view identifier, Observer observer) = 0;
    virtual void find(std::string_view identifier, std::function<void(const std::vector<Properties>&)> found) = 0;
};

} // namespace tolvi
