// PanelGallery FOLDER: draws the panel's states, its menus, the faces, the mascot and the symbols as PNG files, to look
// at after a change and for the documentation. QT_SCALE_FACTOR sets their scale.

#include "Support/Fakes/FakeDesktopPreferences.h"
#include "Support/OffscreenApplication.h"
#include "Support/Paths.h"
#include "TolviMascot/Animation/TolviMascotView.h"
#include "TolviMascot/Face/TolviFaceView.h"
#include "TolviPanel/Controls.h"
#include "TolviPanel/Controls/SymbolView.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"
#include "TolviPanel/SampleModels.h"
#include "TolviPanel/Style/ApplicationTheme.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Style/Symbols.h"

#include <filesystem>

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>

namespace tolvi::test {
namespace {

class Gallery {
public:
    explicit Gallery(Path folder) : folder_(std::move(folder)) { std::filesystem::create_directories(folder_); }

    void drawPanels() {
        using enum Appearance;
        save("panel", 4,
             {panel(SampleModels::everyday(), light), panel(SampleModels::firstRun(), light, true),
              panel(SampleModels::firstRun(), dark), panel(SampleModels::everyday(), dark)});
        save("panel-full", 2, {panel(SampleModels::full(), light, true), panel(SampleModels::full(), dark, true)});
        std::vector<QWidget*> low;
        for (const Appearance appearance : {light, dark}) {
            auto* scrolling = new QuickPanel({}, preferences_);
            scrolling->setPalette(Theme::palette(appearance));
            scrolling->apply(SampleModels::full());
            scrolling->setHeightLimit(QuickPanelLayout::heightLimit(420));
            low.push_back(scrolling);
        }
        save("panel-low", 2, low);
    }

    void drawHostStates() {
        using Status = QuickPanelModel::Status;
        using State = QuickPanelModel::Pairing::State;
        QuickPanelModel unpaired = SampleModels::firstRun();
        std::vector<QWidget*> panels{panel(unpaired.redacted(), Appearance::dark, true)};
        for (const State state : {State::noNetwork, State::loading, State::failed}) {
            unpaired.pairing = {state, "Ada's desk", "7F3A"};
            panels.push_back(panel(unpaired, state == State::loading ? Appearance::dark : Appearance::light, true));
        }
        const std::string error =
            "The host exited with status 1: listen EADDRINUSE: address already in use 0.0.0.0:8620";
        panels.push_back(panel({.status = Status::starting}, Appearance::dark));
        panels.push_back(
            panel({.status = Status::restarting, .restartingIn = 4, .lastError = error}, Appearance::light));
        panels.push_back(panel({.status = Status::unavailable, .loginError = error}, Appearance::dark));
        panels.push_back(panel({.status = Status::stopped}, Appearance::light));
        save("panel-states", 4, panels);
    }

    /// The tile menu, open over the panel, in both appearances.
    void drawMenus() {
        std::vector<QWidget*> menus;
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            QWidget* made = panel(SampleModels::full(), appearance);
            made->show();
            qobject_cast<QAbstractButton*>(findControl(*made, "Tile…"))->click();
            QWidget* menu = QApplication::activePopupWidget();
            if (!menu) throw std::runtime_error("the tile menu did not open");
            menus.push_back(new Picture(menu->grab()));
            menu->close();
            delete made;
        }
        save("menus", 2, menus);
    }

    /// The keyboard's focus on a button and on a switch.
    void drawFocus() {
        std::vector<QWidget*> panels;
        for (const auto& [appearance, name] :
             {std::pair(Appearance::light, "Pair another phone"), {Appearance::dark, "Do not disturb"}}) {
            QWidget* made = panel(SampleModels::everyday(), appearance);
            made->show();
            QApplication::setActiveWindow(made);
            made->setAttribute(Qt::WA_KeyboardFocusChange);
            findControl(*made, name)->setFocus(Qt::TabFocusReason);
            panels.push_back(new Picture(made->grab()));
            delete made;
        }
        save("focus", 2, panels);
    }

    void drawFaces() {
        std::vector<QWidget*> faces;
        for (const TolviFaceColors& colors : TolviFaceColors::all()) {
            faces.push_back(sized(new TolviFaceView(colors, MascotMouths::all[faces.size() % 2], 0.22), 48));
        }
        save("faces", 12, faces);
    }

    void drawMascots() {
        using enum MascotState;
        std::vector<QWidget*> mascots;
        for (const MascotState state : {idle, searching, connected, error, sleeping}) {
            mascots.push_back(sized(new TolviMascotView(state, MascotLook::standard(), preferences_), 132));
        }
        for (const MascotTheme& theme : MascotThemes::all()) {
            mascots.push_back(sized(new TolviMascotView(idle, {theme.body, {}, theme.id, {}}, preferences_), 132));
        }
        save("mascot", 5, mascots, Theme::bg.dark);
    }

    void drawSymbols() {
        std::vector<QWidget*> symbols;
        for (const std::string_view name : Symbols::names()) {
            symbols.push_back(new SymbolView(name, Fonts::system(20, Fonts::semibold), Theme::soft));
        }
        save("symbols", 17, symbols, Theme::bg.light);
    }

private:
    /// A still copy of a window that cannot join the sheet itself.
    class Picture final : public QWidget {
    public:
        explicit Picture(QPixmap picture) : picture_(std::move(picture)) {
            setFixedSize(picture_.deviceIndependentSize().toSize());
        }

    private:
        void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, picture_); }

        QPixmap picture_;
    };

    QWidget* panel(const QuickPanelModel& model, Appearance appearance, bool unfolded = false) {
        auto* made = new QuickPanel({}, preferences_, {unfolded, unfolded, /*scrolling=*/false});
        made->setPalette(Theme::palette(appearance));
        made->apply(model);
        return made;
    }

    static QWidget* sized(QWidget* widget, int side) {
        widget->setFixedSize(side, side);
        return widget;
    }

    void save(const std::string& name, int columns, const std::vector<QWidget*>& pictures, Rgb background = 0x8E89A3) {
        QWidget sheet;
        sheet.setPalette(QColor::fromRgb(background));
        auto* grid = new QGridLayout(&sheet);
        grid->setSpacing(12);
        for (int index = 0; QWidget * picture : pictures) {
            grid->addWidget(picture, index / columns, index % columns, Qt::AlignTop);
            ++index;
        }
        sheet.adjustSize();
        grid->setSizeConstraint(QLayout::SetFixedSize);
        if (!sheet.grab().save(QString::fromStdString(folder_ / (name + ".png")))) throw std::runtime_error(name);
    }

    Path folder_;
    FakeDesktopPreferences preferences_;
    ApplicationTheme theme_{preferences_};
};

} // namespace
} // namespace tolvi::test

int main(int argc, char** argv) {
    using namespace tolvi::test;
    if (argc != 2) return 2;
    const OffscreenApplication application;
    tolvi::L10n::setBundle(Paths::sourceFolder() / "Resources");
    Gallery gallery(argv[1]);
    gallery.drawPanels();
    gallery.drawHostStates();
    gallery.drawMenus();
    gallery.drawFocus();
    gallery.drawFaces();
    gallery.drawMascots();
    gallery.drawSymbols();
}
