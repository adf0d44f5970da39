#include "Support/Sandbox.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

TEST(SecretVerb, RoundTripsThroughTheKeyringAndNeverPrompts) {
    Sandbox sandbox;
    EXPECT_EQ(sandbox.helper({"secret", "set", "relay"}, "x").status, 3);

    sandbox.startBus();
    Program& keyring = sandbox.serve({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"});
    keyring.write(asBytes("password"));
    keyring.closeInput();
    sandbox.awaitBusName("org.freedesktop.secrets");

    const std::string secret("t\0k\xFF\n", 5);
    EXPECT_EQ(sandbox.helper({"secret", "get", "relay"}).status, 6);
    EXPECT_EQ(sandbox.helper({"secret", "set", "relay"}, "old"), Result{});
    EXPECT_EQ(sandbox.helper({"secret", "set", "relay"}, secret), Result{});
    EXPECT_EQ(sandbox.helper({"secret", "get", "relay"}), (Result{0, secret}));
    EXPECT_EQ(sandbox.helper({"secret", "delete", "relay"}), Result{});
    EXPECT_EQ(sandbox.helper({"secret", "get", "relay"}).status, 6);

    EXPECT_EQ(sandbox.helper({"secret", "set", "relay"}, secret), Result{});
    sandbox.output({"dbus-send", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                    "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"});
    for (const char* action : {"get", "set", "delete"}) {
        EXPECT_EQ(sandbox.helper({"secret", action, "relay"}, "x"), (Result{4, "", "the keyring is locked\n"}))
            << action;
    }
}

} // namespace
} // namespace tolvi::test
