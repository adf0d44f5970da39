#include "TolviLinux/Privacy/WindowVerdicts.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

// A judge can fail: its bus broke, a reply could not be read. The windows it was asked about stay not known and are
// asked about again, and so are windows that come after.
TEST(WindowVerdicts, AJudgeThatThrowsLeavesEveryWindowToBeJudgedAgain) {
    std::atomic<int> rounds{0};
    WindowVerdicts verdicts("io.tolvi.test-verdicts", [&](const std::vector<WindowVerdicts::Question>& questions) {
        if (rounds++ == 0) throw std::runtime_error("the bus broke");
        std::map<WindowId, Verdict> judged;
        // Not known is no verdict: it is asked again until it gives way.
        for (const auto& question : questions)
            judged[question.window.id] = rounds < 3 ? Verdict::notKnown : Verdict::prompt;
        return judged;
    });
    EXPECT_EQ(verdicts.of({.id = 1, .pid = 7}, Deadline(5s)), Verdict::prompt);
    EXPECT_EQ(verdicts.of({.id = 2, .pid = 7}, Deadline(5s)), Verdict::prompt) << "a window that came after";
    EXPECT_GE(rounds.load(), 3);
}

} // namespace
} // namespace tolvi::test
