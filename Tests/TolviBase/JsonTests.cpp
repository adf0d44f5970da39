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
        PropertyList::withValue("<plist><dict><key>icon</key><data>AAEC</data></dict></plist>", "on", false).value();
    EXPECT_TRUE(Text::includes(changed, "AAEC"));
    EXPECT_EQ(PropertyList::parse(changed).value()["on"], false);
}

/// Arrays in arrays, `depth` of them, around a true.
std::string deepXml(std::size_t depth) {
    std::string text = "<?xml version=\"1.0\"?><!-- <array> --><plist version=\"1.0\">";
    for (std::size_t i = 0; i < depth; ++i) text += "<array>";
    text += "<true/>";
    for (std::size_t i = 0; i < depth; ++i) text += "</array>";
    return text + "</plist>";
}

/// The binary form of the same, with four-byte offsets and references; `loop` makes the innermost array hold the
/// outermost.
std::string deepBinary(std::uint32_t depth, bool loop = false) {
    std::string bytes = "bplist00";
    const auto put = [&](std::uint64_t value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
    };
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += '\xA1';
        put(loop && i + 1 == depth ? 0 : i + 1, 4);
    }
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes += '\x09';
    const std::size_t table = bytes.size();
    for (const std::uint32_t offset : offsets) put(offset, 4);
    bytes += std::string(6, '\0') + "\x04\x04";
    put(offsets.size(), 8);
    put(0, 8);
    put(table, 8);
    return bytes;
}

/// The binary form of a dictionary that maps `key`, of at most 14 bytes, to true.
std::string binaryDictionary(std::string_view key) {
    const std::string objects =
        "\xD1\x01\x02" + std::string(1, static_cast<char>(0x50 + key.size())) + std::string(key) + "\x09";
    const std::string table{8, 11, static_cast<char>(12 + key.size())};
    return "bplist00" + objects + table + std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x03" +
           std::string(16, '\0').replace(15, 1, 1, static_cast<char>(8 + objects.size()));
}

TEST(PropertyList, RefusesWhatNestsTooDeepOrHasABadKeyBeforeReadingIt) {
    // A dictionary that maps "on" to false and then to true: a change would change the first, and both be written.
    const std::string keyTwice = "bplist00\xD2\x01\x01\x02\x03\x52on\x08\x09\x08\x0D\x10\x11"s + std::string(6, '\0') +
                                 "\x01\x01" + std::string(7, '\0') + "\x04" + std::string(15, '\0') + "\x12";
    EXPECT_EQ(PropertyList::parse(deepXml(3)), Json::parse("[[[true]]]"));
    EXPECT_EQ(PropertyList::parse(deepBinary(3)), Json::parse("[[[true]]]"));
    EXPECT_TRUE(PropertyList::parse(deepXml(500)));
    EXPECT_TRUE(PropertyList::parse(deepBinary(500)));
    EXPECT_EQ(PropertyList::parse(binaryDictionary("ab")), Json::parse(R"({"ab":true})"));
    for (const std::string& bytes : {deepXml(200'000), deepXml(600), deepBinary(200'000), deepBinary(600),
                                     deepBinary(3, true), std::string(5 << 20, ' '), binaryDictionary("a\0b"s),
                                     "<plist><dict><key>a&#x00;b</key><true/></dict></plist>"s,
                                     "<plist><dict><key>a\0b</key><true/></dict></plist>"s, keyTwice}) {
        EXPECT_FALSE(PropertyList::parse(bytes)) << bytes.size();
        EXPECT_FALSE(PropertyList::withValue(bytes, "on", true)) << bytes.size();
    }
}

} // namespace
} // namespace tolvi::test
