#include "Support/Hex.h"
#include "Support/Sandbox.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviListen/Camera/CameraNal.h"
#include "TolviListen/Camera/CameraRecords.h"
#include "TolviListen/Encryption/ListenCrypto.h"
#include "TolviListen/Microphone/MicConfig.h"
#include "TolviListen/Microphone/MicDecimator.h"
#include "TolviListen/Microphone/MicSamples.h"

#include <cmath>
#include <numbers>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using Samples = std::vector<std::int16_t>;

/// Plays the phone: opens the host's messages, and answers with their text.
constexpr const char* phoneScript = R"(
const c = require('crypto'), [d, x, hostKx, ...sealed] = process.argv.slice(1).map(word => word.slice(1));
const jwk = key => ({format: 'jwk', key: {kty: 'OKP', crv: 'X25519', ...key}}), name = 'tolvi-mic-v1';
const secret = c.diffieHellman({privateKey: c.createPrivateKey(jwk({d, x})), publicKey: c.createPublicKey(jwk({x: hostKx}))});
const salt = c.createHash('sha256').update([name, 'keys', 'H', 'D', x, hostKx, 'cn', 'hn', ''].join('|')).digest();
const cipher = (make, way, count) => make('chacha20-poly1305', Buffer.from(c.hkdfSync('sha256', secret, salt, name + way, 32)),
    Buffer.from([...Array(11).fill(0), count]), {authTagLength: 16});
const text = sealed.map((message, count) => {
    const bytes = Buffer.from(message, 'base64url'), opener = cipher(c.createDecipheriv, ' h2c', count);
    opener.setAuthTag(bytes.subarray(-16));
    return Buffer.concat([opener.update(bytes.subarray(0, -16)), opener.final()]).toString();
}).join('+');
const sealer = cipher(c.createCipheriv, ' c2h', 0);
console.log(Buffer.concat([sealer.update(text), sealer.final(), sealer.getAuthTag()]).toString('base64url'));
)";

TEST(ListenEncryption, NodeDerivesTheSameKeys) {
    using namespace ListenCrypto;
    const Crypto::Key phone = Crypto::randomKey();
    const Crypto::Key host = Crypto::randomKey();
    const Parties parties{
        "H", "D", base64url(Crypto::x25519PublicKey(phone)), base64url(Crypto::x25519PublicKey(host)), "cn", "hn", ""};
    const auto secret = Crypto::x25519SharedSecret(host, agreementKey(parties.clientKx).value()).value();
    const auto both = keys(secret, parties, MicProtocol::name);
    EXPECT_NE(both, keys(secret, parties, CameraProtocol::name));

    Channel out(both.h2c);
    Words words{"node", "-e", phoneScript};
    // The dot keeps a value that begins with a hyphen from being an option.
    for (const std::string& value : {base64url(phone), parties.clientKx, parties.hostKx,
                                     base64url(out.seal(asBytes("one"))), base64url(out.seal(asBytes("two")))}) {
        words.push_back('.' + value);
    }
    Channel in(both.c2h);
    EXPECT_THROW(in.open(Bytes(15)), ListenProtocolError);
    EXPECT_THROW(in.open(Bytes(16)), StreamCrypto::AuthenticationError);
    EXPECT_EQ(in.open(fromBase64url(Sandbox().output(words)).value()), toBytes("one+two"));
    EXPECT_THROW(Channel(both.h2c, UINT64_MAX).seal({}), ListenProtocolError);
}

TEST(MicStream, Records) {
    const MicConfig config{MicCodecs::named("PCMU").value(), 16000, 1};
    EXPECT_EQ(config.payload(), hex("03 01 00003E80 00A0 0001 0001F400 0000"));
    EXPECT_EQ(MicConfig::parse(hex("01 01 0000BB80 01E0 0007 12345678 0000")), (MicConfig{MicCodec::pcm, 48000, 7}));
    for (const char* bad : {"02 01 0000BB80 01E0 0007 00000000 0000", "01 02 0000BB80 01E0 0007 00000000 0000",
                            "01 01 0000AC44 01B9 0007 00000000 0000", "01 01 0000BB80 01DF 0007 00000000 0000",
                            "01 01 0000BB80 01E0 0007 00000000 0001", "01 01 0000BB80 01E0 0007 00000000 0000 00"}) {
        EXPECT_FALSE(MicConfig::parse(hex(bad))) << bad;
    }
    EXPECT_THROW((MicConfig{MicCodec::pcm, 6'553'600}.payload()), ListenProtocolError);
    EXPECT_EQ(config.audio(5, 6, Samples{0, -1}, true, false).encoded(),
              hex("0401 00000012 00000005 0000000000000006 0001 00A0 FF7F"));
    EXPECT_EQ(config.audio(5, 6, Samples{0, -1}, false, true).payload.size(), 16);
}

TEST(MicStream, SampleCodings) {
    EXPECT_EQ(MicPCM::encode(Samples{0x1234, -2}), hex("3412 FEFF"));
    EXPECT_EQ(MicPCM::decode(hex("FEFF 01")), Samples{-2});
    EXPECT_EQ(MicPCM::peak(Samples{5, -32768}), 1);
    EXPECT_EQ(MicMulaw::encode(Samples{32767, 32635, -32768}), hex("80 80 00"));
    EXPECT_EQ(MicMulaw::decode(hex("FF 80 00")), (Samples{0, 32124, -32124}));
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(MicMulaw::encode(MicMulaw::table[byte]), byte == 0x7F ? 0xFF : byte);
}

TEST(MicStream, DecimatorKeepsItsPhaseAndRemovesWhatWouldAlias) {
    MicDecimator decimator;
    EXPECT_EQ(decimator.process(Samples(100, 1000)).size(), 34);
    EXPECT_EQ(decimator.process(Samples(100, 1000)), Samples(33, 1000));
    Samples high(480);
    for (int i = 0; i < 480; ++i) high[i] = static_cast<std::int16_t>(30000 * std::sin(std::numbers::pi * i / 2));
    decimator.process(high);
    EXPECT_LT(MicPCM::peak(decimator.process(high)), 0.001);
}

TEST(CameraStreamProtocol, ModeTakesEachValueOnItsOwn) {
    const Json welcome = Json::parse(R"({"width":"640","height":3840,"fps":29.97,"bitrate":1e300})").value();
    EXPECT_EQ(CameraMode::fromWelcome(welcome, "remote"), (CameraMode{848, 3840, 29, 1'000'000}));
    EXPECT_EQ(CameraMode::fromWelcome(Json::object({{"fps", true}}), std::nullopt),
              (CameraMode{1280, 720, 1, 4'000'000}));
}

TEST(CameraStreamProtocol, Records) {
    CameraConfig config{1280, 720, 9, 30, 270, true, false, {0x67, 1}, {0x68}};
    EXPECT_EQ(config.payload(), hex("01 01 0500 02D0 0009 1E 03 02 0002 6701 0001 68"));
    EXPECT_EQ(CameraConfig::parse(hex("01 01 0500 02D0 0009 1E 03 03 0002 6701 0001 68 0001 06")), config);
    for (const std::string bad :
         {"04 02 0001 67 0001 68", "00 01 0001 67", "00 02 0001 68 0001 67", "00 02 0001 67 0002 68",
          "00 02 0001 67 0001 68 00", "00 03 0001 67 0001 68 0000", "00 02 0001 67 00", "00"}) {
        EXPECT_FALSE(CameraConfig::parse(hex("01 00 0500 02D0 0009 1E" + bad))) << bad;
    }
    config.rotation = -90;
    EXPECT_THROW(config.payload(), ListenProtocolError);

    const ListenPacket frame = CameraFrame::packet(1, 2, 3, 4, Bytes{0xAA}, true, true);
    EXPECT_EQ(frame.encoded(), hex("0403 00000015 00000001 0000000000000002 00000003 0004 0000 AA"));
    EXPECT_EQ(CameraFrame::configId(frame), 4);
    EXPECT_FALSE(CameraFrame::frameId({4, 0, Bytes(19)}));

    const CameraAck ack{1, 2};
    EXPECT_EQ(ack.packet().encoded(), hex("0700 00000010 00000001 00000002 FFFFFFFF 00000000"));
    EXPECT_EQ(CameraAck::parse(ack.payload()), ack);
    EXPECT_FALSE(CameraAck::parse(Bytes(17)));

    EXPECT_EQ(CameraNal::stripParameterSets(hex("00000001 67 00000001 06 00000001 65")),
              hex("00000001 06 00000001 65"));
    for (const char* bad : {"00000001 67 00000001 09", "00000005 65"})
        EXPECT_FALSE(CameraNal::stripParameterSets(hex(bad)));
}

} // namespace
} // namespace tolvi::test
