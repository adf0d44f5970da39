#include "Support/Paths.h"
#include "Support/Sandbox.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

TEST(Dispatcher, RefusesAnythingButAnExactVerb) {
    const Sandbox sandbox;
    for (const Words& words : {Words{}, {"Hotkey"}, {"hot"}, {"--help"}, {""}}) {
        EXPECT_EQ(sandbox.helper(words), (Result{2, "", "unknown verb\n"})) << Json(words);
    }
}

// Each verb is a process of its own, so a library that only some verbs use is bound on first use or linked in whole.
TEST(Dispatcher, MapsNoLibraryAtStartThatOnlySomeVerbsUse) {
    const Sandbox sandbox;
    const std::string libraries = sandbox.output({"ldd", Paths::program("TolviHelper")});
    for (const char* name : {"libsystemd", "libxkbcommon", "libplist", "liburiparser", "libfmt", "libicu", "libx264",
                             "libpng", "libsodium", "libxcb"}) {
        EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;
    }
}

} // namespace
} // namespace tolvi::test
