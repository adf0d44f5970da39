#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHostKit/Update/UpdateInstallError.h"
#include "TolviMenuBar/Update/UpdateRoad.h"

#include <QObject>

namespace tolvi {

struct AppContext;

/// The application's side of an update, which the host finds and downloads.
class Updater : public QObject {
public:
    Updater(AppContext& context, ReleaseSetup setup);

    /// Returns at once, and is ignored while an install is under way. A good one ends with the application quitting.
    void install(const std::string& version, bool unattended);

    /// Once the host runs, tells it of an update that was reported installed but did not start, and was rolled back.
    void start();

    /// Asks the host to look, and shows Studio's page for the answer.
    void checkNow();
    /// The host answers with the event that leads to `install`.
    void requestInstall();

private:
    struct Attempt {
        std::string version;
        bool unattended = true;
        std::string endpoint;
    };

    void travel(const UpdateAPI::Staged& staged);
    void report(const std::optional<UpdateInstallError>& error);
    void explain(const Attempt& attempt, const UpdateInstallError& error);
    void reportRollback();

    AppContext& context_;
    const ReleaseSetup setup_;
    std::optional<Attempt> attempt_;
    SerialQueue background_{"io.tolvi.update"};
};

} // namespace tolvi
