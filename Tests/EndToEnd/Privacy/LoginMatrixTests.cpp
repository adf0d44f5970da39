#include "Support/Browsers.h"
#include "Support/LoginMatrix.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

using Case = std::tuple<LoginRow, RegistryFault>;

class LoginMatrix : public testing::TestWithParam<Case> {};

// The registry's faults once let the phone's keys into a password field and told the phone that input was not secure.
TEST_P(LoginMatrix, ThePhoneTypesIntoEachTextFieldAndNothingIntoThePassword) {
    checkLogin(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    const RegistryFault fault = std::get<1>(info.param);
    return std::get<0>(info.param).name + (fault == RegistryFault::none      ? "_answering"
                                           : fault == RegistryFault::stopped ? "_stopped"
                                                                             : "_reborn");
}

const auto faults = testing::Values(RegistryFault::none, RegistryFault::stopped, RegistryFault::reborn);

INSTANTIATE_TEST_SUITE_P(Toolkits, LoginMatrix, testing::Combine(testing::ValuesIn(toolkitLoginRows()), faults),
                         caseName);
// Pages that the browsers show as a person starts them, with no flag for accessibility.
INSTANTIATE_TEST_SUITE_P(Browsers, LoginMatrix, testing::Combine(testing::ValuesIn(browserLoginRows()), faults),
                         caseName);

} // namespace
} // namespace tolvi::test
