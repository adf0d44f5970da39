#pragma once

#include "TolviHostKit/Setup/SetupShellRequest.h"

#include <functional>

namespace tolvi {

struct AppContext;
struct SystemSetup;

/// Carries out what the Studio page asks for. Its caller has checked who asks.
class StudioBridge {
public:
    using Reply = std::function<void(const Json&)>;
    /// Takes the page's report on whether it shows secrets, and gives the reply.
    using SecretsHandler = std::function<Json(bool visible)>;

    StudioBridge(AppContext& context, SystemSetup& setup, SecretsHandler reportSecrets)
        : context_(context), setup_(setup), reportSecrets_(std::move(reportSecrets)) {}

    /// Replies once; to a permission request, when the user has answered.
    void serve(const SetupShellRequest& request, const Reply& reply);

private:
    Json state();
    Json appState() const;
    Json permissionState() const;

    AppContext& context_;
    SystemSetup& setup_;
    SecretsHandler reportSecrets_;
};

} // namespace tolvi
