#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Setup/InstallLocation.h"
#include "TolviMenuBar/Shell/AppBundle.h"

#include <functional>

namespace tolvi {

class Workspace;

/// Ends the application and starts it again, where it is or in the Applications folder. The results are the replies
/// to the Studio page. At most one script is ever started: a second would find the bundle where the first had put it.
class Relauncher {
public:
    Relauncher(AppBundle bundle, Workspace& workspace, std::function<void()> quit);

    InstallLocation::Info location() const;
    bool canRelaunch() const;

    Json relaunch();
    Json moveToApplications();

private:
    enum class Script { none, relaunch, move };

    Json start(Script script, Words arguments);

    AppBundle bundle_;
    Workspace& workspace_;
    std::function<void()> quit_;
    Script started_ = Script::none;
};

} // namespace tolvi
