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

} // namespace
} // namespace tolvi::test
