#include "Support/Fakes/FakeDesktopPreferences.h"
#include "Support/OffscreenApplication.h"
#include "TolviMascot/Animation/MascotRenderer.h"
#include "TolviMascot/Animation/TolviMascotView.h"
#include "TolviMascot/Face/TolviFaceView.h"

#include <QPainter>
#include <QTimeZone>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace std::chrono;
using enum Hemisphere;
using enum MascotState;
using testing::ElementsAre;

constexpr Rgb purple = 0x7C5CFF;
constexpr Rgb night = 0x17122B;

Rgb colorAt(const QImage& picture, int x, int y) {
    return picture.pixel(x, y) & 0xFFFFFF;
}

/// One pixel to a design unit.
QImage drawn(const MascotPose& pose, const MascotEngine& engine) {
    QImage picture(1024, 1024, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    MascotRenderer::draw(painter, picture.size(), pose, engine, 0, /*reducedMotion=*/true);
    return picture;
}

TEST(Face, IsDrawnInTheCentredSquareInItsPresetsColours) {
    const OffscreenApplication application;
    TolviFaceView view(TolviFaceColors::find("Nube"), MascotMouth::color, 0.22);
    view.setPalette(QColor(Qt::black));
    view.resize(1224, 1024);
    const auto at = [&](int x, int y) { return colorAt(view.grab().toImage(), 100 + x, y); };

    EXPECT_THAT((std::array{at(-5, 512), at(5, 5), at(5, 512)}), ElementsAre(0, 0, purple));
    EXPECT_THAT((std::array{at(834, 138), at(834, 322)}), ElementsAre(0xC4B5FF, purple)) << "the arcs open upward";
    EXPECT_THAT((std::array{at(406, 738), at(618, 738)}), ElementsAre(0x5FE3B0, 0xFF7A85));
    view.setLook(TolviFaceColors::find("nube"), MascotMouths::parse("mono").value());
    EXPECT_THAT((std::array{at(340, 540), at(390, 428), at(406, 738)}), ElementsAre(night, 0xFFFFFF, 0xC4B5FF));
}

TEST(MascotSeasons, ChangeOnTheirDays) {
    const std::tuple<month_day, std::string_view, std::string_view> days[] = {
        {January / 1, "invierno", "verano"},
        {March / 20, "invierno", "verano"},
        {March / 21, "", ""},
        {June / 20, "", ""},
        {June / 21, "verano", "invierno"},
        {September / 22, "verano", "invierno"},
        {September / 23, "", ""},
        {October / 19, "", ""},
        {October / 20, "halloween", "halloween"},
        {November / 2, "halloween", "halloween"},
        {November / 3, "", ""},
        {November / 30, "", ""},
        {December / 1, "navidad", "navidad-verano"},
    };
    for (const auto& [day, inNorth, inSouth] : days) {
        SCOPED_TRACE(unsigned(day.month()) * 100 + unsigned(day.day()));
        EXPECT_EQ(MascotSeasons::pick(day, north).value_or(""), inNorth);
        EXPECT_EQ(MascotSeasons::pick(day, south).value_or(""), inSouth);
    }
}

TEST(MascotSeasons, AGeographicTimeZoneDecidesTheHemisphereBeforeTheRegion) {
    EXPECT_EQ(MascotSeasons::hemisphere("America/Argentina/Salta", {}), south);
    EXPECT_EQ(MascotSeasons::hemisphere("NZ", "US"), south);
    EXPECT_EQ(MascotSeasons::hemisphere("America/New_York", "AR"), north);
    EXPECT_EQ(MascotSeasons::hemisphere("UTC", "nz"), south);
    EXPECT_EQ(MascotSeasons::hemisphere("Chile", {}), north);
    EXPECT_EQ(MascotSeasons::currentHemisphere(QTimeZone::utc(), QLocale("es_CL")), south);
}

TEST(MascotLook, AChosenColourWinsOverTheSeasonsWhileItsPropsStay) {
    EXPECT_EQ(MascotLook::resolve("celeste", "mono", December / 25, north),
              MascotLook(0x4FA8F0, {}, "navidad", MascotMouth::mono));
    EXPECT_EQ(MascotLook::resolve("unknown", "Mono", October / 31, south),
              MascotLook(0xF28C28, {}, "halloween", MascotMouth::color));
    EXPECT_EQ(MascotLook::resolve({}, {}, April / 15, north), MascotLook(purple, {}, "unknown", MascotMouth::color));
    for (const MascotColor& color : MascotColors::all()) {
        EXPECT_EQ(MascotFace::forColor(color), MascotFace::forBody(color.body)) << color.id;
    }
}

TEST(MascotLook, WearsThePropsThatSuitItsState) {
    EXPECT_THAT(wornProps(idle, "verano"), ElementsAre(Prop::sunglasses, Prop::sun));
    EXPECT_THAT(wornProps(searching, "verano"), ElementsAre(Prop::sun));
    EXPECT_THAT(wornProps(connected, "verano"), ElementsAre(Prop::sunglasses));

    const auto onChristmasDay = [](Hemisphere hemisphere) {
        const QImage picture = drawn({}, {idle, MascotLook::resolve({}, {}, December / 25, hemisphere), 0});
        return std::array{colorAt(picture, 400, 160), colorAt(picture, 420, 500)};
    };
    EXPECT_THAT(onChristmasDay(north), ElementsAre(0xE5484D, 0xFFFFFF)) << "a red hat and a bare eye";
    EXPECT_THAT(onChristmasDay(south), ElementsAre(0xE5484D, night)) << "and sunglasses";
}

TEST(MascotRenderer, LidsAndPupilsStayInsideTheEyes) {
    const MascotEngine engine(idle, MascotLook::standard(), 0);
    const QImage staring = drawn({.pupilDX = 400, .pupilDY = -400, .topLid = -10}, engine);
    EXPECT_EQ(colorAt(staring, 446, 422), night);
    EXPECT_EQ(colorAt(staring, 461, 408), purple);
    EXPECT_EQ(colorAt(staring, 420, 396), 0xFFFFFFU);
    const QImage drowsy = drawn({.topLid = 62, .bottomLid = 20}, engine);
    // The lower lid is measured from 4 units below the eye.
    EXPECT_THAT((std::array{colorAt(drowsy, 436, 440), colorAt(drowsy, 420, 529), colorAt(drowsy, 420, 535)}),
                ElementsAre(purple, 0xFFFFFF, purple));
}

TEST(MascotEngine, JumpsWhenConnectedAndSettlesInIdle) {
    MascotEngine engine(searching, MascotLook::standard(), 0);
    engine.tick(1000, false);
    engine.set(connected, 1000);
    EXPECT_EQ(engine.tick(1300, false).bodyY, -44);
    EXPECT_EQ(engine.accent(1300), Palette::mint);
    engine.set(connected, 1400);
    engine.tick(1649, false);
    EXPECT_EQ(engine.current(), connected);
    engine.tick(1650, false);
    EXPECT_EQ(engine.current(), idle);

    engine.tick(1779, false);
    EXPECT_NEAR(engine.propOpacity(Prop::sparkles, 2025, false), 0.5, 1e-9) << "half faded, at the top of its pulse";
}

TEST(MascotEngine, BlendsFromThePoseOnScreenAndLoopsAfterTheIntro) {
    MascotEngine engine(sleeping, MascotLook::standard(), 0);
    EXPECT_NEAR(engine.tick(1000, false).bodyY, 25, 1e-9);
    engine.set(error, 1000);
    EXPECT_NEAR(engine.tick(1130, false).bodyY, 25 * 0.125, 1e-9);
    EXPECT_EQ(engine.tick(1340, false).bodyX, 8);
    EXPECT_EQ(engine.tick(1500, false).topLid, 62);
    EXPECT_EQ(engine.tick(1500 + 2400 + 1200, false).topLid, 66);

    engine.setLook({purple, {}, {}, MascotMouth::mono}, 6000);
    EXPECT_EQ(engine.accent(6130), Palette::coral.tint(Palette::monoAccent, 0.5));
}

TEST(MascotEngine, BlinksAndSometimesTwice) {
    MascotEngine engine(idle, MascotLook::standard(), 0, [] { return 0.0; });
    EXPECT_EQ(engine.tick(2400, false).topLid, 0);
    EXPECT_NEAR(engine.tick(2400 + 0.46 * 260, false).topLid, 146, 1e-6);
    EXPECT_EQ(engine.tick(2799, false).topLid, 0);
    engine.tick(2800, false);
    EXPECT_GT(engine.tick(2900, false).topLid, 100);
}

TEST(MascotEngine, IsStillUnderReducedMotion) {
    for (const MascotState state : {idle, searching, error, sleeping}) {
        MascotEngine engine(state, {purple, {}, "invierno", {}}, 0);
        const MascotPose first = engine.tick(0, true);
        EXPECT_EQ(engine.tick(2500, true), first);
        EXPECT_EQ(first.ring + first.zzz, 0);
        EXPECT_EQ(engine.propOpacity(Prop::snow, 0, true), 1);
    }
    EXPECT_EQ(MascotEngine::propOffset(Prop::sweat, 700, true), Point{});
    EXPECT_EQ(MascotEngine::propOffset(Prop::sweat, 700, false), (Point{0, 30}));
}

TEST(MascotView, PlaysByItselfOnce) {
    const OffscreenApplication application;
    FakeDesktopPreferences preferences;
    preferences.reducedMotion = false;
    TolviMascotView view(connected, MascotLook::standard(), preferences);
    view.show();
    ASSERT_TRUE(application.until([&] { return view.engine().current() == idle; }));
    view.setState(connected);
    EXPECT_EQ(view.engine().current(), idle);
}

} // namespace
} // namespace tolvi::test
