#include "TolviMicDriver/Driver.h"
#include "TolviMicDriver/Properties.h"

#include <bit>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace AudioServer;
using Numbers = std::vector<std::uint32_t>;
using Answer = std::variant<Status, Numbers>;

struct MicDriverEntries : testing::Test {
    template <class Qualifier = std::nullptr_t>
    Answer get(ObjectId object, Code selector, Scope scope = Scope::global, Size capacity = 64,
               Qualifier qualifier = {}) {
        constexpr bool isQualified = !std::is_null_pointer_v<Qualifier>;
        const Address address{Selector{selector}, scope};
        Numbers words(16);
        Size size = 0;
        const Status status =
            driver->getPropertyData(driver, object, 0, &address, isQualified ? sizeof qualifier : 0,
                                    isQualified ? &qualifier : nullptr, capacity, &size, words.data());
        if (status != Status::ok) return status;
        words.resize(size / 4);
        return words;
    }

    std::string text(ObjectId object, Code selector) {
        const auto words = std::get<Numbers>(get(object, selector));
        return std::bit_cast<String>(std::array{words.at(0), words.at(1)});
    }

    template <class T>
    Status set(ObjectId object, Code selector, T value) {
        const Address address{Selector{selector}};
        return driver->setPropertyData(driver, object, 0, &address, 0, nullptr, sizeof value, &value);
    }

    Driver driver = TolviMic_Create(nullptr, &plugInType);
};

TEST_F(MicDriverEntries, CountReferencesAndRefuseStrangers) {
    EXPECT_EQ(TolviMic_Create(nullptr, &driverInterface), nullptr);
    Driver result = nullptr;
    EXPECT_EQ(driver->queryInterface(driver, &plugInType, &result), Status::noInterface);
    EXPECT_EQ(driver->queryInterface(driver, &baseInterface, &result), Status::ok);
    EXPECT_EQ(driver->addRef(result), 2);
    for (const int left : {1, 0, 0}) EXPECT_EQ(driver->release(driver), left);

    const DriverInterface foreign = *driver;
    EXPECT_EQ(driver->initialize(&foreign, nullptr), Status::badObject);
    EXPECT_EQ(driver->startIO(driver, 3, 0), Status::badObject);
    EXPECT_EQ(driver->addDeviceClient(driver, 1, nullptr), Status::badObject);
    EXPECT_EQ(driver->destroyDevice(&foreign, 2), Status::unsupportedOperation);
}

TEST_F(MicDriverEntries, DescribeOneMonoInput) {
    constexpr std::uint32_t rate = 0x40E77000; // The upper half of 48000.0.
    const std::pair<Answer, Answer> cases[] = {
        {get(1, code("dev#")), Numbers{2}},
        {get(1, code("lnam")), Status::unknownProperty},
        {get(4, code("clas")), Status::badObject},
        {get(1, code("ownd")), Numbers{2}},
        {get(1, code("ownd"), Scope::global, 4, code("astr")), Numbers{}},
        {get(2, code("ownd"), Scope::input, 4, code("aobj")), Numbers{3}},
        {get(1, code("uidd"), Scope::global, 4, +"io.tolvi.mic.device"), Numbers{2}},
        {get(1, code("uidd"), Scope::global, 4, +"io.tolvi.mic.model"), Numbers{0}},
        {get(1, code("uidd"), Scope::global, 4, 7), Status::badSize},
        {get(2, code("uid "), Scope::global, 4), Status::badSize},
        {get(2, code("stm#"), Scope::output), Numbers{}},
        {get(2, code("stm#"), Scope::input, 3), Numbers{}},
        {get(2, code("dflt"), Scope::input), Numbers{1}},
        {get(2, code("dflt")), Numbers{0}},
        {get(2, code("srnd")), Numbers{0, 0, 1, 42, 0, 0, 0, 0}},
        {get(3, code("pfta")), Numbers{0, rate, code("lpcm"), 9, 4, 1, 4, 1, 32, 0, 0, rate, 0, rate}},
    };
    for (int i = 0; const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected) << i++;
    EXPECT_EQ(text(2, code("lnam")), "Tolvi Microphone");
    for (const char* tag : {"es", "es-MX", "ES_es"}) EXPECT_STREQ(tlmic_device_name(tag), "Tolvi Micrófono");
    for (const char* tag : {"est", "en-US", ""}) EXPECT_STREQ(tlmic_device_name(tag), "Tolvi Microphone");
}

TEST_F(MicDriverEntries, AcceptOnlyTheFormatTheyHave) {
    EXPECT_EQ(set(2, code("nsrt"), 48000.0), Status::ok);
    EXPECT_EQ(set(2, code("nsrt"), 44100.0), Status::unsupportedFormat);
    EXPECT_EQ(set(3, code("sfmt"), StreamFormat{48000, code("lpcm"), 9, 0, 0, 4, 1, 32}), Status::ok);
    EXPECT_EQ(set(3, code("pft "), StreamFormat{48000, code("lpcm"), 9, 8, 1, 8, 2, 32}), Status::unsupportedFormat);
    EXPECT_EQ(set(3, code("sfmt"), std::array<char, 36>{}), Status::badSize);
    EXPECT_EQ(set(2, code("lnam"), 0.0), Status::unsupportedOperation);
    EXPECT_EQ(set(3, code("lnam"), 0.0), Status::unknownProperty);
}

TEST_F(MicDriverEntries, RunUntilTheLastStop) {
    EXPECT_EQ(driver->startIO(driver, 2, 0), Status::ok);
    EXPECT_EQ(driver->startIO(driver, 2, 1), Status::ok);
    float sample = 7;
    EXPECT_EQ(driver->doIOOperation(driver, 2, 3, 0, code("mixo"), 1, nullptr, &sample, nullptr), Status::ok);
    EXPECT_EQ(sample, 7);
    EXPECT_EQ(driver->doIOOperation(driver, 2, 3, 0, code("read"), 1, nullptr, &sample, nullptr), Status::ok);
    EXPECT_EQ(sample, 0);
    for (const std::uint32_t isRunning : {1, 0}) {
        EXPECT_EQ(driver->stopIO(driver, 2, 0), Status::ok);
        EXPECT_EQ(get(2, code("goin")), Answer(Numbers{isRunning}));
    }
    EXPECT_EQ(driver->stopIO(driver, 2, 0), Status::illegalOperation);

    const tlmic_timestamp stamp = tlmic_zero_timestamp(5, 1'000'000'005, 16384, 1e9 / 48000);
    EXPECT_EQ(stamp.sample_time, 32768);
    EXPECT_EQ(stamp.host_time, 5 + 682'666'666);
}

} // namespace
} // namespace tolvi::test
