#include "Support/Hex.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/PacketHeader.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(Bytes, AreBigEndianAndNeverReadPastTheirEnd) {
    const Bytes bytes = ByteWriter().put<std::int16_t>(-2).put<std::uint32_t>(0x01020304).take();
    EXPECT_EQ(Hex::encode(bytes), "fffe01020304");
    ByteReader reader(bytes);
    EXPECT_EQ(reader.get<std::int16_t>(), -2);
    EXPECT_THROW(reader.get<std::uint64_t>(), std::out_of_range);
    EXPECT_EQ(Hex::encode(PacketHeader::frame(6, 1, asBytes("{}"))), "0601000000027b7d");
}

TEST(Numbers, ParseStrictlyAndSaturate) {
    EXPECT_EQ(parseInteger<int>("+40"), 40);
    EXPECT_EQ(parseInteger<int>("-40"), -40);
    for (const char* text : {"", "+", "+-1", "1 ", " 1", "0x1", "1.0", "2147483648", "٣"}) {
        EXPECT_EQ(parseInteger<int>(text), std::nullopt) << text;
    }
    EXPECT_EQ(clampedCast<std::int64_t>(1e30), INT64_MAX);
    EXPECT_EQ(clampedCast<std::uint16_t>(-3.0), 0);
    EXPECT_EQ(clampedCast<int>(NAN), 0);
    EXPECT_EQ(roundedCast<int>(-2.5), -3);
    EXPECT_EQ(saturatingAdd(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(saturatingSubtract(1U, 2), 0U);
}

TEST(Text, CountsThreeWaysAndNeverSplitsACharacter) {
    const std::string family = "👨‍👩‍👧";
    const std::string text = "e\u0301" + family + "x";
    EXPECT_EQ(Text::characterCount(text), 3U);
    EXPECT_EQ(Text::utf16Length(text), 11U);
    EXPECT_EQ(Text::prefix(text, 2), "e\u0301" + family);
    EXPECT_EQ(Text::fromScalars(Text::toScalars(text)), text);
    EXPECT_EQ(Text::characterCount(""), 0U);
}

TEST(Text, FollowsUnicode) {
    EXPECT_EQ(Text::normalized(Text::lowercased("PRIVE\u0301E")), "privée");
    EXPECT_EQ(Text::trimmed("\u00A0 a b\n"), "a b");
    EXPECT_EQ(Text::repaired("a\xE2\x82"), "a\uFFFD");
    EXPECT_EQ(Text::fromUtf16(std::u16string(1, 0xD83D)), "\uFFFD");
    EXPECT_LT(Text::compareForDisplay("éclair", "Zebra"), 0);
}

TEST(Base64, IsStrict) {
    EXPECT_EQ(Base64::encode(hex("fbff")), "+/8=");
    EXPECT_EQ(Base64::encode(hex("fbff"), Base64::Form::urlUnpadded), "-_8");
    EXPECT_EQ(Base64::decode("+/8="), hex("fbff"));
    for (const char* text : {"+/8", "+/8=\n", "+/9=", "-_8=",
                             "\xC3\xA9"
                             "AA"})
        EXPECT_FALSE(Base64::decode(text)) << text;
}

TEST(Url, GivesBackWhatWasWritten) {
    for (const char* text : {"HTTP://u:p@Host:80/a//b/?q=%20#", "http://[::1]", "tolvi://pair?x", "file:///", "a/b"}) {
        EXPECT_EQ(Url::parse(text).value().text(), text);
    }
    EXPECT_EQ(Url::parse("https://a@b/").value().host, "b");
    EXPECT_FALSE(Url::parse("http://a b/"));
    EXPECT_EQ(Url::percentEncoded("é /", "/"), "%C3%A9%20/");
    EXPECT_EQ(Url::percentDecoded("%C3%a9"), "é");
    EXPECT_FALSE(Url::percentDecoded("100%"));
}

TEST(Crypto, DerivesTheKeyOfRfc5869) {
    const auto key =
        Crypto::hkdfSha256(Bytes(22, 0x0B), hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"));
    EXPECT_EQ(Hex::encode(key), "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf");
}

TEST(Crypto, RefusesWhatAPeerForged) {
    const Crypto::Key key = Crypto::randomKey();
    EXPECT_FALSE(Crypto::x25519SharedSecret(key, Crypto::Key{}));

    Bytes sealed = Crypto::seal(key, {}, asBytes("hello"));
    EXPECT_EQ(Crypto::open(key, {}, sealed), toBytes("hello"));
    sealed[0] ^= 1;
    EXPECT_FALSE(Crypto::open(key, {}, sealed));
    EXPECT_FALSE(Crypto::open(key, {}, asBytes("short")));

    const auto signature = Crypto::ed25519Sign(key, asBytes("hello"));
    EXPECT_TRUE(Crypto::ed25519Verify(Crypto::ed25519PublicKey(key), signature, asBytes("hello")));
    EXPECT_FALSE(Crypto::ed25519Verify(Crypto::ed25519PublicKey(key), signature, asBytes("jello")));
}

} // namespace
} // namespace tolvi::test
