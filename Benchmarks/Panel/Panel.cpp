#include "Harness/Benchmark.h"
#include "Support/Fakes/FakeDesktopPreferences.h"
#include "Support/OffscreenApplication.h"
#include "TolviMascot/Animation/MascotRenderer.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"
#include "TolviPanel/SampleModels.h"
#include "TolviPanel/Style/ApplicationTheme.h"

#include <QPainter>

namespace tolvi::bench {
namespace {

void reportFrame(std::string what, const std::function<void()>& frame) {
    report({.what = std::move(what),
            .unit = "ms",
            .ours = percentile(sample(300, frame), 0.5),
            .peer = "a 60 Hz frame",
            .reference = 1000.0 / 60,
            .ratio = 0.25});
}

const Benchmark panel("panel", [] {
    const test::OffscreenApplication application;
    test::FakeDesktopPreferences preferences;
    const ApplicationTheme theme(preferences);

    QuickPanel view({}, preferences, {.permissionsExpanded = true, .pairingRevealed = true, .scrolling = false});
    QuickPanelModel model = test::SampleModels::full();
    view.show();
    int poll = 0;
    reportFrame("quick panel: a new model and a repaint, every section open", [&] {
        for (auto& phone : model.panel->phones) phone.rttMs = ++poll % 300;
        view.apply(model);
        QApplication::processEvents();
        view.repaint();
    });

    constexpr QSize size(256, 256);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    double now = 0;
    MascotEngine engine(MascotState::searching, {0x8FC8F2, {}, "invierno", {}}, now);
    reportFrame("mascot: a tick and a drawing, 256 pixels, dressed for winter", [&] {
        now += 1000.0 / 60;
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        MascotRenderer::draw(painter, size, engine.tick(now, false), engine, now, false);
    });
});

} // namespace
} // namespace tolvi::bench
