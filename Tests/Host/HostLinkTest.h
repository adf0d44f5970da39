#pragma once

#include "Support/Printing.h"
#include "Support/StandInHost.h"
#include "Support/Waiting.h"
#include "TolviMenuBar/Host/HostProcess.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

namespace tolvi::test {

/// The real supervisor, on an event loop, with the stand-in as its host.
class HostLinkTest : public testing::Test {
protected:
    using Status = HostProcess::Status;

    template <class Condition>
    [[nodiscard]] static bool runUntil(Condition condition) {
        return pollUntil(patience, 1ms, [&] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        });
    }

    [[nodiscard]] bool becomes(Status status) {
        return runUntil([&] { return host.status() == status; });
    }

    [[nodiscard]] bool startHost() {
        host.start();
        return becomes({Status::running});
    }

    HostReply ask(const std::optional<HostRequest>& request) {
        std::optional<HostReply> result;
        QObject owner;
        host.send(request, &owner, [&](const HostReply& reply) { result = reply; });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        return result.value_or(HostReply());
    }

    std::optional<HostLaunchPlan> plan() const {
        const Environment environment{{"PATH", ThisProcess::variable("PATH").value_or("")},
                                      {"TOLVI_REPO", standIn.path()},
                                      {"TOLVI_STUDIO_TICKET", "inherited"}};
        return HostLaunchPlan::resolve(ThisProcess::executable(), std::nullopt, environment);
    }

    int argumentCount = 0;
    QCoreApplication application{argumentCount, nullptr};
    StandInHost standIn;
    HostProcess host{plan()};
};

} // namespace tolvi::test
