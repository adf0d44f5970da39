#include "Support/StreamClient.h"
#include "TolviScreen/Protocol/FrameAck.h"
#include "TolviScreen/Protocol/ScreenCrypto.h"

#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;

class SyntheticStream : public testing::TestWithParam<std::string> {
protected:
    Sandbox sandbox;
    StreamClient stream{sandbox, {"--source", "synthetic", "--codec", GetParam(), "--width", "640", "--input", "none"}};

    std::size_t bytesOfNext(int count) {
        std::size_t bytes = 0;
        for (; count > 0; --count) bytes += stream.nextFrame().data.size();
        return bytes;
    }

    /// Every frame from here on was made after the messages so far.
    void settle() {
        stream.control(R"({"t":"resize","w":320,"h":1080})");
        stream.nextFrame([](const VideoFrame& frame) { return frame.discontinuity; });
        stream.control(R"({"t":"resize","w":640,"h":1080})");
        stream.nextFrame([](const VideoFrame& frame) { return frame.discontinuity; });
    }
};
INSTANTIATE_TEST_SUITE_P(Codec, SyntheticStream, testing::Values("h264", "hevc"), [](auto& one) { return one.param; });

TEST_P(SyntheticStream, AnnouncesItselfAndDecodesElsewhere) {
    EXPECT_EQ(stream.ready().text(),
              R"({"bitrate":20000000,"codec":")" + GetParam() +
                  R"(","content":{"h":0,"w":0,"x":0,"y":0},"damage":true,"displayId":0,"fps":60,)"
                  R"("gestures":{"magnify":false,"middle":false,"phases":false,"rotate":false},"hardware":false,)"
                  R"("height":360,"input":false,"mode":"mirror","needs":"accessibility","source":"synthetic",)"
                  R"("t":"helper.ready","text":false,"virtual":false,"width":640})");
    EXPECT_EQ(stream.nextMessage("helper.secure")["on"], false);
    EXPECT_EQ(stream.nextMessage("helper.motion")["on"], true);
    stream.control(R"({"t":"keyframe"})");
    const VideoFrame asked = stream.nextFrame([](const VideoFrame& frame) { return frame.keyframe; });
    EXPECT_FALSE(asked.discontinuity);
    EXPECT_LT(asked.captureUs - stream.frames[0].captureUs, 10'000'000U) << "it came by the interval";
    EXPECT_EQ(stream.finish(), 0);

    ASSERT_EQ(stream.configs.size(), 1U);
    const VideoConfig& config = stream.configs[0];
    EXPECT_EQ(config.configId, 1);
    EXPECT_EQ(config.parameterSets.size(), GetParam() == "h264" ? 2U : 3U);
    for (const VideoFrame& frame : stream.frames)
        EXPECT_EQ(NALUnits::isKeyframe(frame.data, config.codec), frame.keyframe);
    EXPECT_EQ(sandbox.output({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                              "stream=profile,width,height,has_b_frames,nb_read_frames", "-of", "csv=p=0",
                              stream.videoFile()}),
              (GetParam() == "h264" ? "High" : "Main") + (",640,360,0," + std::to_string(stream.frames.size())));
    const Image first = stream.picture(0);
    EXPECT_TRUE(Rgb::at(first, 120, 300).isNear({255, 255, 0}));
    EXPECT_TRUE(Rgb::at(first, 520, 300).isNear({0, 0, 255}));
    EXPECT_EQ(stream.program().errors(), "screen: no hardware " + GetParam() + " encoder, using software\n");
}

TEST_P(SyntheticStream, FollowsResizeBitrateAndFps) {
    for (const char* ignored :
         {R"({"t":"resize","w":63,"h":500})", R"({"t":"resize","w":500})", R"({"t":"fps","fps":0})",
          R"({"t":"fps","fps":1.5})", R"({"t":"bitrate"})", R"({"t":7})", "[]", "{"}) {
        stream.control(ignored);
    }
    stream.control(R"({"t":"resize","w":1281,"h":8192})");
    EXPECT_TRUE(stream.nextFrame([](const VideoFrame& frame) { return frame.discontinuity; }).keyframe);
    EXPECT_EQ(stream.configs.back().width, 1280);
    EXPECT_EQ(stream.configs.back().height, 720);

    settle();
    const std::size_t unlimited = bytesOfNext(90);
    stream.control(R"({"t":"bitrate","bps":5})");
    settle();
    const std::size_t limited = bytesOfNext(90);
    EXPECT_LT(limited, unlimited);
    EXPECT_LT(limited, 100'000 / 8 * 90 / 60 * 5 / 4);

    stream.control(R"({"t":"fps","fps":5})");
    settle();
    const std::uint64_t before = stream.nextFrame().captureUs;
    EXPECT_GE(stream.nextFrame().captureUs - before, 150'000U);
    EXPECT_EQ(stream.finish(), 0);
    EXPECT_EQ(stream.pictures(0, SIZE_MAX, 10).size(), stream.frames.size());
}

TEST_P(SyntheticStream, IsAcknowledgedFrameByFrameByTheReceiver) {
    bytesOfNext(12);
    ASSERT_EQ(stream.finish(), 0);
    const std::vector<VideoFrame>& frames = stream.frames;
    VideoConfig damaged = stream.configs[0];
    damaged.parameterSets[0] = {1, 2, 3};
    VideoFrame garbled = frames[1];
    garbled.data = NALUnits::join({asBytes("\x41\x02garbage")});
    VideoFrame fromTheFuture = frames[0];
    fromTheFuture.captureUs = UINT64_MAX;

    std::vector<ScreenPacket> input{frames[0].packet(), stream.configs[0].packet(), frames[1].packet()};
    for (const VideoFrame& frame : frames) input.push_back(frame.packet());
    // None of these ends the run, and only the garbled frame costs another.
    input.insert(input.end() - 1, {damaged.packet(), ScreenPacket::bye("done"), {3, 0, {9}}});
    input.insert(input.end(), {garbled.packet(), frames[2].packet(), fromTheFuture.packet()});
    ByteWriter bytes;
    for (const ScreenPacket& packet : input) bytes.append(packet.encoded());
    const std::string text(asText(bytes.take()));
    const Result result = sandbox.helper({"screen-receive"}, text);

    ScreenPacketReader reader;
    reader.append(asBytes(result.output));
    Words answers;
    for (const ScreenPacket& packet : reader.drain()) {
        const auto ack = FrameAck::parse(packet.payload);
        answers.push_back(ack ? std::to_string(ack->frameId) : std::string(asText(packet.payload)));
    }
    const std::string request = R"({"reason":"decoder","t":"keyframe"})";
    Words expected{request, request};
    for (const VideoFrame& frame : frames) expected.push_back(std::to_string(frame.frameId));
    expected.insert(expected.end(), {request, request, "0"});
    EXPECT_EQ(answers, expected);

    const Json stats = Json::parse(result.errors).value();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(stats["frames"], frames.size() + 1);
    EXPECT_EQ(stats["refused"], 4);
    EXPECT_EQ(stats["decodeErrors"], 1);
    EXPECT_EQ(stats["codec"], GetParam());
    EXPECT_EQ(sandbox.helper({"screen-receive", "--ack", "0"}, text).output, "");
}

TEST(ScreenVerbs, RefuseBadWordsAndSurviveCorruptInput) {
    const Sandbox sandbox;
    const std::string packet = std::string("\6\0\0\0\0\x4E", 6) +
                               R"({"code":"bad-args","message":"bad screen-stream arguments","t":"helper.error"})";
    EXPECT_EQ(sandbox.helper({"screen-stream", "--fps", "0"}), (Result{2, packet, "bad screen-stream arguments\n"}));
    EXPECT_EQ(sandbox.helper({"screen-receive", "--ack"}), (Result{2, "", "usage: screen-receive [--ack 1|0]\n"}));
    EXPECT_EQ(sandbox.helper({"screen-receive"}, "not a stream"),
              (Result{0, "",
                      R"({"bytes":0,"codec":"","decodeErrors":0,"decodeMs":{"p50":0,"p95":0},)"
                      R"("encodeMs":{"p50":0,"p95":0},"fps":0,"frames":0,"height":0,"keyframes":0,)"
                      R"("latencyMs":{"max":0,"p50":0,"p95":0,"p99":0},"refused":0,)"
                      R"("steadyLatencyMs":{"max":0,"p50":0,"p95":0,"p99":0},"width":0})"
                      "\n"}));
}

TEST(ScreenVerbs, StreamEndsInEachWayWithItsStatus) {
    Sandbox sandbox;
    const Words options{"--source", "synthetic", "--width", "320", "--mode", "extend"};
    StreamClient closedInput(sandbox, options);
    EXPECT_EQ(closedInput.ready()["modeNote"], "extend-unavailable");
    closedInput.program().closeInput();
    EXPECT_EQ(closedInput.wait(), 0);
    EXPECT_THAT(closedInput.program().errors(),
                HasSubstr("screen: Accessibility is off: input from the device is ignored"));

    StreamClient closedOutput(sandbox, options);
    closedOutput.program().closeOutput();
    EXPECT_EQ(closedOutput.program().wait(), 0);

    StreamClient corrupt(sandbox, options);
    corrupt.program().write(Bytes{6, 0, 0, 0, 0x80, 1});
    EXPECT_EQ(corrupt.wait(), 0);
    EXPECT_THAT(corrupt.program().errors(), HasSubstr("screen: bad packet from Node\n"));

    StreamClient interrupted(sandbox, options);
    interrupted.program().signal(SIGINT);
    EXPECT_EQ(interrupted.program().process().wait(Deadline(patience)).value().signal, SIGINT);

    StreamClient noDisplay(sandbox, {});
    EXPECT_EQ(noDisplay.wait(), 7);
    EXPECT_THAT(
        noDisplay.messages,
        testing::ElementsAre(Json::object(
            {{"t", "helper.error"}, {"code", "permission"}, {"message", "Screen Recording is off for Tolvi"}})));
    EXPECT_EQ(noDisplay.program().errors(), "screen: permission: Screen Recording is off for Tolvi\n");
}

TEST(ScreenCrypto, AgreesWithNode) {
    const char* host = R"js(
        const c = require('crypto'), text = bytes => Buffer.from(bytes).toString('base64url');
        const lines = require('readline').createInterface({input: process.stdin})[Symbol.asyncIterator]();
        const next = async () => (await lines.next()).value, sha = data => c.createHash('sha256').update(data).digest();
        (async () => {
            const kx = c.generateKeyPairSync('x25519'), id = c.generateKeyPairSync('ed25519'), clientKx = await next();
            const raw = pair => pair.publicKey.export({format: 'jwk'}).x;
            const transcript = kind => ['tolvi-screen-v1', kind, raw(id), 'device', clientKx, raw(kx), 'n1', 'n2',
                                        text(sha('hello')), text(sha('1|s|h264|||1920|-5|||usb'))].join('|');
            console.log([raw(id), raw(kx), text(c.sign(null, Buffer.from(transcript('host')), id.privateKey))].join('\n'));
            const publicKey = c.createPublicKey({format: 'jwk', key: {kty: 'OKP', crv: 'X25519', x: clientKx}});
            const secret = c.diffieHellman({privateKey: kx.privateKey, publicKey});
            const key = way => Buffer.from(c.hkdfSync('sha256', secret, sha(transcript('keys')), 'tolvi-screen-v1 ' + way, 32));
            console.log(text(key('h2c')));
            for (const counter of [0, 1]) {
                const sealed = Buffer.from(await next(), 'base64url'), nonce = Buffer.alloc(12);
                nonce[11] = counter;
                const cipher = c.createDecipheriv('chacha20-poly1305', key('c2h'), nonce, {authTagLength: 16});
                cipher.setAuthTag(sealed.subarray(-16));
                console.log(cipher.update(sealed.subarray(0, -16)) + cipher.final());
            }
        })();)js";
    Sandbox sandbox;
    Program node = sandbox.start({"node", "-e", host});
    const Crypto::Key privateKey = Crypto::randomKey();
    const auto welcome = Json::parse(R"({"v":1,"session":"s","codec":"h264","modeNote":{},"width":1920.0,"height":-5,)"
                                     R"("fps":true,"bitrate":0.5,"via":"usb","other":3})");
    ScreenCrypto::Parties parties{.deviceKey = "device",
                                  .clientKx = ScreenCrypto::base64url(Crypto::x25519PublicKey(privateKey)),
                                  .clientNonce = "n1",
                                  .hostNonce = "n2",
                                  .helloHash = ScreenCrypto::helloHash(asBytes("hello")),
                                  .paramsHash = ScreenCrypto::paramsHash(welcome.value())};
    node.writeLine(parties.clientKx);
    parties.hostKey = node.readLine();
    parties.hostKx = node.readLine();
    const std::string signature = node.readLine();
    EXPECT_TRUE(ScreenCrypto::verify(parties.hostKey, ScreenCrypto::transcript("host", parties), signature));
    EXPECT_FALSE(ScreenCrypto::verify(parties.hostKey, ScreenCrypto::transcript("keys", parties), signature));
    EXPECT_FALSE(ScreenCrypto::verify(parties.hostKey + "=", ScreenCrypto::transcript("host", parties), signature));

    const auto secret = Crypto::x25519SharedSecret(privateKey, ScreenCrypto::agreementKey(parties.hostKx).value());
    const auto keys = ScreenCrypto::keys(secret.value(), parties);
    EXPECT_EQ(node.readLine(), ScreenCrypto::base64url(keys.h2c));
    ScreenCrypto::Channel channel(keys.c2h);
    for (const char* message : {"first", "second"}) {
        node.writeLine(ScreenCrypto::base64url(channel.seal(asBytes(message))));
        EXPECT_EQ(node.readLine(), message);
    }
}

} // namespace
} // namespace tolvi::test
