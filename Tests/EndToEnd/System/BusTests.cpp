#include "Support/StubService.h"
#include "TolviBase/System/Clock.h"

#include <csignal>
#include <future>

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

// Answers out of order, errors and a service that is not there each stay in the place of their own call.
TEST(Bus, SendsAllItsCallsBeforeWaitingAndGivesEachItsOwnAnswer) {
    Sandbox sandbox;
    sandbox.startBus();
    StubService service(sandbox, "io.tolvi.Stub");
    service.onCall("Echo", "s", [](const Json::Array& arguments) { return std::optional(arguments); });
    service.onCall("Stall", "", [](const Json::Array&) {
        sleepFor(300ms);
        return std::optional(Json::Array{});
    });
    service.setProperty("Name", "s", "stub");
    const BusObject stub{"io.tolvi.Stub", "/", "io.tolvi.Stub"};

    Bus bus(sandbox.environment.at("DBUS_SESSION_BUS_ADDRESS"));
    std::vector<BusCall> calls{{stub, "Refuse"}, BusCall::property(stub, "Name"), {{"io.tolvi.None", "/", "a.b"}, "X"}};
    for (int i = 0; i < 100; ++i) calls.push_back({stub, "Echo", "s", {std::to_string(i)}});
    const std::vector<BusReply> replies = bus.callAll(calls);
    ASSERT_EQ(replies.size(), calls.size());
    EXPECT_EQ(replies[0].error, "org.freedesktop.DBus.Error.Failed");
    EXPECT_EQ(replies[1].value(), "stub");
    EXPECT_EQ(replies[2].error, "org.freedesktop.DBus.Error.NameHasNoOwner");
    for (int i = 0; i < 100; ++i) EXPECT_EQ(replies[3 + i].value(), std::to_string(i));
    EXPECT_TRUE(bus.callAll({}).empty());

    // A call that takes too long fails on its own, and the connection serves the next calls.
    const std::vector<BusReply> late = bus.callAll({{stub, "Stall"}, {stub, "Echo", "s", {"after"}}}, 100ms);
    EXPECT_EQ(late[0].error, "org.freedesktop.DBus.Error.NoReply");
    EXPECT_EQ(late[1].error, "org.freedesktop.DBus.Error.NoReply");
    EXPECT_EQ(bus.callAll({{stub, "Echo", "s", {"again"}}})[0].value(), "again");
    EXPECT_EQ(bus.call(stub, "Echo", "s", {"once"}).value(), "once");

    // One whose answer nobody awaits goes out before `send` returns, even as the first on a new connection.
    EXPECT_TRUE(Bus(sandbox.environment.at("DBUS_SESSION_BUS_ADDRESS")).send(stub, "Echo", "s", {"sent"}));
    EXPECT_TRUE(eventually([&] { return service.calls("Echo").back() == Json::Array{"sent"}; }));
}

// A bus that has stopped reading leaves what is written in the queue, and `send` gives up within its bound rather
// than wait for the bus.
TEST(Bus, SendGivesUpInTimeOnABusThatHasStoppedReading) {
    Sandbox sandbox;
    const std::string address = "unix:path=" + (sandbox.path() / "run/stopped-bus").string();
    Program& daemon =
        sandbox.serve({"dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + address});
    daemon.readLine();
    const BusObject anyone{"io.tolvi.Nobody", "/", "io.tolvi.Nobody"};
    Bus bus(address);
    ASSERT_EQ(bus.call({"org.freedesktop.DBus", "/", "org.freedesktop.DBus"}, "GetId").error, "");

    kill(daemon.pid(), SIGSTOP);
    // Far more than the socket holds.
    const std::vector<BusCall> calls(400, {anyone, "Take", "s", {std::string(64 * 1024, 'x')}});
    static_cast<void>(bus.callAll(calls, 50ms));
    const Seconds start = Clock::uptime();
    auto sent = std::async(std::launch::async, [&] { return bus.send(anyone, "Take", "s", {"more"}); });
    const bool hasReturned = sent.wait_for(Bus::defaultTimeout + 2s) == std::future_status::ready;
    const Seconds took = Clock::uptime() - start;
    kill(daemon.pid(), SIGCONT);
    EXPECT_TRUE(hasReturned) << "after " << took.count() << " s";
    EXPECT_FALSE(sent.get());
}

} // namespace
} // namespace tolvi::test
