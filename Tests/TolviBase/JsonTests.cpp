#include "Support/Printing.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

using namespace std::string_literals;

struct Row {
    int id;
    std::optional<std::string> title;
    Json toJson() const { return Json::object({{"title", title}, {"id", id}}); }
};

TEST(Json, WritesTheHostsExactForm) {
    const std::pair<Json, std::string_view> cases[] = {
        {86400.0, "86400"},
        {100000.0, "100000"},
        {1.235, "1.235"},
        {0.0001, "0.0001"},
        {1e300, "1e+300"},
        {UINT64_MAX, "18446744073709551615"},
        {"a/\"é\"\n\x01", R"("a\/\"é\"\n\u0001")"},
        {"bad \xFF", "\"bad \uFFFD\""},
        {std::vector<Row>{{1, "one"}, {2, std::nullopt}}, R"([{"id":1,"title":"one"},{"id":2}])"},
        {Json::object({{"b", nullptr}, {"a", true}}), R"({"a":true,"b":null})"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.text(), text);
    EXPECT_EQ(Json("a/b").text(Json::Slashes::plain), R"("a/b")");
    EXPECT_THROW(Json(INFINITY).text(), Json::EncodingError);
}

TEST(Json, KeepsBooleansIntegersAndFloatingPointApart) {
    const Json value = Json::parse(R"({"flag":true,"int":2,"real":2.0,"huge":1e19,"nul":"a\u0000b"})").value();
    EXPECT_EQ(value["flag"].number(), std::nullopt);
    EXPECT_EQ(value["int"].boolean(), std::nullopt);
    EXPECT_EQ(value["int"].number(), 2.0);
    EXPECT_EQ(value["real"].integer(), std::nullopt);
    EXPECT_EQ(value["real"].wholeNumber(), 2);
    EXPECT_EQ(value["huge"].wholeNumber(), std::nullopt);
    EXPECT_EQ(value["nul"].string(), "a\0b"s);
    EXPECT_TRUE(value["missing"]["deeper"].isNull());
}

TEST(Json, RefusesWhatIsNotExactlyOneValue) {
    const std::string deep = std::string(32768, '[') + std::string(32768, ']');
    for (const std::string& text :
         {""s, "{"s, "1 2"s, "{}\0x"s, "1e999"s, "\"\xFF\""s, std::string(65536, '['), deep}) {
        EXPECT_FALSE(Json::parse(text)) << text.substr(0, 20);
    }
}

TEST(PropertyList, RoundTripsAndKeepsWhatJsonCannotHold) {
    const Json value = Json::parse(R"({"apps":[{"name":"a<b","size":-3}],"on":true,"scale":1.5})").value();
    EXPECT_EQ(PropertyList::parse(PropertyList::xml(value)), value);
    EXPECT_FALSE(PropertyList::parse("not a property list"));

    const std::string changed =
        PropertyList::withValue("<plist><dict><key>icon</key><data>AAEC</data></dict></plist>", "on", false);
    EXPECT_TRUE(Text::includes(changed, "AAEC"));
    EXPECT_EQ(PropertyList::parse(changed).value()["on"], false);
}

} // namespace
} // namespace tolvi::test
