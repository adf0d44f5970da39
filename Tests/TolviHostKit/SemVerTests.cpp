#include "TolviHostKit/Update/SemVer.h"

#include <gtest/gtest.h>

namespace tolvi {
namespace {

TEST(SemVer, AdmitsOneTextForEachValue) {
    for (const char* text : {"", "01.2.3", "1.2", "1.2.3.4", "v1.2.3", "1.2.3+b", "1.2.3\n", " 1.2.3", "+1.2.3",
                             "1000000000.0.0", "1.0.0-", "1.0.0-a..1", "1.0.0-01", "1.0.0-a.007", "1.0.0-é"}) {
        EXPECT_FALSE(SemVer::parse(text)) << text;
    }
    const SemVer parsed = SemVer::parse("1.20.3-x-y.04a").value();
    EXPECT_EQ(std::tie(parsed.major, parsed.minor, parsed.patch), std::tuple(1, 20, 3));
    EXPECT_EQ(parsed.pre, (std::vector<std::string>{"x-y", "04a"}));
    EXPECT_EQ(parsed.description, "1.20.3-x-y.04a");
    EXPECT_TRUE(SemVer::parse("1.0.0-" + std::string(58, 'a')));
    EXPECT_FALSE(SemVer::parse("1.0.0-" + std::string(59, 'a')));
}

TEST(SemVer, OrdersByPrecedence) {
    const std::vector<std::string> rising{"0.0.0",
                                          "1.0.0-0",
                                          "1.0.0-2",
                                          "1.0.0-10",
                                          "1.0.0-" + std::string(20, '9'),
                                          "1.0.0-1" + std::string(20, '0'),
                                          "1.0.0-0a",
                                          "1.0.0-Beta",
                                          "1.0.0-alpha",
                                          "1.0.0-alpha.1",
                                          "1.0.0-alpha.beta",
                                          "1.0.0-beta.2",
                                          "1.0.0-beta.11",
                                          "1.0.0-x-y",
                                          "1.0.0",
                                          "1.0.1",
                                          "1.2.0",
                                          "1.10.0",
                                          "999999999.0.0"};
    for (std::size_t a = 0; a < rising.size(); ++a) {
        for (std::size_t b = 0; b < rising.size(); ++b) {
            EXPECT_TRUE((SemVer::parse(rising[a]).value() <=> SemVer::parse(rising[b]).value()) == (a <=> b))
                << rising[a] << " " << rising[b];
        }
    }
}

} // namespace
} // namespace tolvi
