#include "TolviPanel/Sections/QRBox.h"

#include "TolviPanel/Controls/PlainText.h"
#include "TolviPanel/Controls/Spinner.h"

#include <QPainter>

namespace tolvi {
namespace {

using State = QuickPanelModel::Pairing::State;

constexpr int boxSide = 116;
constexpr int codeInset = 4;

class CodePicture final : public QWidget {
public:
    CodePicture() {
        Accessibility::setRole(*this, QAccessible::Graphic);
        Accessibility::setLabel(*this, L10n::pairQR());
        Accessibility::setHint(*this, L10n::pairHint());
        setToolTip(PlainText::toolTip(L10n::pairHint()));
        setFixedSize(boxSide - 2 * codeInset, boxSide - 2 * codeInset);
    }

    void setCode(const Image& code) {
        const QImage picture(code.pixels.data(), code.width, code.height, code.stride(), QImage::Format_RGB32);
        if (picture == code_) return;
        code_ = picture.copy();
        modules_ = moduleGrid(code_);
        update();
    }

private:
    /// One pixel a module. The code's border is one module wide, so the first dark pixel on the diagonal gives the
    /// side of a module. Null for a picture that is not such a code.
    static QImage moduleGrid(const QImage& code) {
        int module = 0;
        while (module < std::min(code.width(), code.height()) && qGray(code.pixel(module, module)) > 127) ++module;
        if (module == 0 || module == code.width() || code.width() % module != 0) return {};
        const int count = code.width() / module;
        QImage grid(count, count, QImage::Format_RGB32);
        for (int y = 0; y < count; ++y) {
            for (int x = 0; x < count; ++x)
                grid.setPixel(x, y, code.pixel(x * module + module / 2, y * module + module / 2));
        }
        return grid;
    }

    /// Each module takes the same whole number of device pixels, as many as fit, so that no row or column of modules
    /// comes out thicker than the others; what is left over widens the white margin, which helps a camera too.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double scale = devicePixelRatioF();
        const int room = static_cast<int>(std::floor(width() * scale));
        if (modules_.isNull() || room < modules_.width()) return painter.drawImage(rect(), code_);
        const int side = room / modules_.width() * modules_.width();
        const double offset = std::floor((room - side) / 2.0) / scale;
        painter.drawImage(QRectF(offset, offset, side / scale, side / scale), modules_);
    }

    QImage code_;
    QImage modules_;
};

QWidget* failure(const QuickPanelActions& actions) {
    auto* sign = new SymbolView("exclamationmark.triangle", Fonts::system(18, Fonts::semibold), Theme::fixed(0xD23A4A));
    auto* text = new TextLabel(L10n::pairFailed(), Fonts::caption2(), Theme::fixed(Theme::text.light),
                               {.lines = TextFlow::unlimited, .alignment = Qt::AlignHCenter});
    auto* retry = new FlatButton(L10n::retry(), FlatStyle::compactProminent(), actions.retryPairing);
    QWidget* group = Stacks::group(Stacks::textBlock(
        6, {Stacks::Aligned{sign, Qt::AlignHCenter}, text, Stacks::Aligned{retry, Qt::AlignHCenter}}));
    group->setFixedSize(boxSide - 16, boxSide - 16);
    return group;
}

class QRBox final : public Section {
public:
    explicit QRBox(const QuickPanelActions& actions) : Section("qr", {Theme::white, Theme::border, 10}) {
        auto* placeholder = new SymbolView("qrcode", Fonts::system(54), Theme::fixed(0xC9C2E0));
        QWidget* concealed = Stacks::group(Stacks::row(0, {placeholder}));
        Accessibility::setRole(*concealed, QAccessible::Graphic);
        Accessibility::setLabel(*concealed, L10n::pairQR());
        auto* spinner = new Spinner(Spinner::small);
        spinner->setPalette(Theme::palette(Appearance::light));
        contents_ = {
            {State::ready, picture_},
            {State::noNetwork,
             new SymbolView("wifi.slash", Fonts::system(26, Fonts::medium), Theme::fixed(Theme::secondary.light))},
            {State::concealed, concealed},
            {State::loading, spinner},
            {State::failed, failure(actions)},
        };
        QBoxLayout* center = Stacks::column(0, {});
        for (const auto& [state, content] : contents_) center->addWidget(content, 0, Qt::AlignCenter);
        setLayout(center);
        setFixedSize(boxSide, boxSide);
    }

    bool apply(const QuickPanelModel& model) override {
        picture_->setCode(model.pairing.qr);
        for (const auto& [state, content] : contents_) content->setHidden(state != model.pairing.state);
        return true;
    }

private:
    CodePicture* picture_ = new CodePicture;
    std::map<State, QWidget*> contents_;
};

} // namespace

Section* makeQRBox(const QuickPanelActions& actions) {
    return new QRBox(actions);
}

} // namespace tolvi
