#include "Support/OffscreenApplication.h"
#include "TolviPanel/Controls/PlainText.h"
#include "TolviPanel/Controls/SymbolView.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/SensitiveCopy.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Style/Symbols.h"

#include <span>

#include <QClipboard>
#include <QKeyEvent>
#include <QTextDocumentFragment>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

class Kit : public testing::Test {
protected:
    OffscreenApplication application;
    QClipboard& clipboard = *QApplication::clipboard();
};

TEST_F(Kit, TextsCanBeReadOnBothBackgrounds) {
    EXPECT_DOUBLE_EQ(Theme::contrast(0, 0xFFFFFFFF), 21);
    for (const Theme::Color ink : {Theme::text, Theme::secondary, Theme::soft, Theme::bad}) {
        for (const Theme::Color paper : {Theme::bg, Theme::surface, Theme::warnFill}) {
            EXPECT_GE(std::min(Theme::contrast(ink.light, paper.light), Theme::contrast(ink.dark, paper.dark)), 4.5);
        }
    }
}

TEST_F(Kit, EverySymbolRendersInTheColourOfItsOwnAppearance) {
    QApplication::setPalette(Theme::palette(Appearance::light));
    QWidget pill;
    pill.setPalette(Theme::palette(Appearance::dark));
    SymbolView view({}, Fonts::system(40, Fonts::semibold), Theme::soft);
    view.setParent(&pill);
    view.adjustSize();
    for (const std::string_view name : Symbols::names()) {
        view.setName(name);
        const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::span pixels(reinterpret_cast<const QRgb*>(picture.constBits()), picture.sizeInBytes() / 4);
        EXPECT_GT(std::ranges::count(pixels, 0xFF000000 | Theme::soft.dark), 50) << name;
    }
}

TEST_F(Kit, TextFromOutsideStaysOneLineOfPlainText) {
    constexpr std::string_view name = "<b>Tom</b>\n&\tKim";
    TextLabel label(name, Fonts::body(), Theme::text);
    label.adjustSize();
    EXPECT_EQ(label.shownText(), "<b>Tom</b> & Kim");
    EXPECT_EQ(QTextDocumentFragment::fromHtml(PlainText::toolTip(name)).toPlainText(), "<b>Tom</b> & Kim");
    EXPECT_EQ(PlainText::title(name), "<b>Tom</b> && Kim");
}

TEST_F(Kit, ALongTextIsCutInTheMiddleAndCopiedWhole) {
    std::string text = "start";
    for (int word = 0; word < 40; ++word) text += " e\u0301👍🏽";
    text += " end";
    TextLabel label(text, Fonts::body(), Theme::text, {.lines = 2, .cut = Qt::ElideMiddle, .selectable = true});
    for (int width = 100; width < 130; ++width) {
        label.resize(width, label.heightForWidth(width));
        EXPECT_EQ(label.height(), 2 * label.sizeHint().height());
        EXPECT_THAT(label.shownText().toStdString(),
                    testing::MatchesRegex("start( |e\u0301|👍🏽)+…( |e\u0301|👍🏽)+end"));
    }
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_C}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(&label, &press);
    }
    EXPECT_EQ(clipboard.text().toStdString(), text);
}

TEST_F(Kit, ASecretIsClearedByItsOwnTimerAlone) {
    const SensitiveCopy::Entry first = SensitiveCopy::write("4821", true, clipboard);
    SensitiveCopy::copySecret("4821", clipboard, 10ms);
    EXPECT_FALSE(SensitiveCopy::clearIfUnchanged(clipboard, first));
    EXPECT_EQ(clipboard.text(), "4821");
    EXPECT_TRUE(application.until([&] { return clipboard.text().isEmpty(); }));

    SensitiveCopy::write("address", false, clipboard);
    EXPECT_EQ(clipboard.mimeData()->formats(), QStringList{"text/plain"});
}

} // namespace
} // namespace tolvi::test
