#include "Support/TemporaryFolder.h"
#include "TolviCore/Args.h"
#include "TolviCore/Output.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

TEST(Output, PrintsOneLineAndAnEmptyListForWhatCannotBeEncoded) {
    testing::internal::CaptureStdout();
    Output::print(Json::object({{"path", "/Applications"}}));
    Output::print(Json::object({{"idle", NAN}}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"path\":\"\\/Applications\"}\n[]\n");
}

TEST(Args, APidIsAPositiveRunOfDigits) {
    EXPECT_EQ(Args::pid("007"), 7);
    EXPECT_EQ(Args::pid("2147483647"), 2147483647);
    EXPECT_EQ(Args::pid(std::nullopt), std::nullopt);
    for (const char* word : {"0", "-5", "+5", "2147483648", "12a", "", " 1", "1 "}) {
        EXPECT_EQ(Args::pid(word), std::nullopt) << word;
    }
}

TEST(Args, AnAppPathIsAFolderEndingInApp) {
    const TemporaryFolder folder;
    const std::string app = folder.write("A.app/Contents", "").parent_path();
    EXPECT_EQ(Args::appPath(app), Path(app));
    for (const Path& path : {folder.write("B.APP/Contents", "").parent_path(), folder.write("File.app", ""),
                             folder.path() / "Missing.app"}) {
        EXPECT_EQ(Args::appPath(path.native()), std::nullopt) << path;
    }
}

} // namespace
} // namespace tolvi::test
