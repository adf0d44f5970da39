#include "TolviMenuBar/Overlays/Alerts.h"

#include "TolviMascot/Face/TolviFaceView.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/Buttons.h"
#include "TolviPanel/Controls/PlainText.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Controls/SymbolView.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Texts/L10n.h"
#include "TolviPlatform/Application/WindowServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace tolvi {
namespace {

constexpr int alertWidth = 480;
constexpr int iconSide = 52;
/// A key pressed this soon after an alert appears was meant for what was there before.
constexpr std::chrono::milliseconds keyGrace{500};

QWidget* makeIcon(Alert::Style style) {
    auto* face = new TolviFaceView(TolviFaceColors::standard(), MascotMouth::color, 0.22);
    face->setFixedSize(iconSide, iconSide);
    QBoxLayout* column = Stacks::column(8, {face});
    if (style == Alert::Style::warning) {
        column->addWidget(new SymbolView("exclamationmark.triangle.fill", Fonts::system(16), Theme::warn), 0,
                          Qt::AlignHCenter);
    }
    QWidget* icon = Stacks::group(column);
    Accessibility::hide(*icon);
    return icon;
}

class AlertWindow final : public QDialog {
public:
    AlertWindow(const Alert& alert, Alerts::Completion done)
        : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), decliningButton_(alert.decliningButton),
          done_(std::move(done)) {
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(qString(L10n::productName()));
        Accessibility::setLabel(*this, alert.title);
        QBoxLayout* top = Stacks::row(16, {Stacks::Aligned{makeIcon(alert.style), Qt::AlignTop}, makeTexts(alert)});
        setLayout(Stacks::column(18, {top, makeButtons(alert)}, Stacks::padding(20, 20)));
        setFixedSize(alertWidth, layout()->totalHeightForWidth(alertWidth));
        // On no button, or a blank typed for another window would press it.
        setFocus();
        // Before any of its buttons sees the key.
        qApp->installEventFilter(this);
    }

    void finish(std::optional<std::size_t> button) {
        if (!isVisible()) return;
        hide();
        deleteLater();
        if (!done_) return;
        done_(button ? std::optional(Alert::Answer{*button, checkBox_ && checkBox_->isChecked()}) : std::nullopt);
    }

private:
    QLayout* makeTexts(const Alert& alert) {
        const TextFlow wrapped{.lines = TextFlow::unlimited};
        QBoxLayout* column =
            Stacks::column(8, {new TextLabel(alert.title, Fonts::system(14, Fonts::bold), Theme::text, wrapped)});
        if (!alert.body.empty()) column->addWidget(new TextLabel(alert.body, Fonts::callout(), Theme::text, wrapped));
        if (alert.checkBox) {
            checkBox_ = new QCheckBox(PlainText::title(*alert.checkBox));
            checkBox_->setFont(Fonts::callout());
            checkBox_->setChecked(true);
            column->addWidget(checkBox_);
        }
        column->addStretch();
        return column;
    }

    QLayout* makeButtons(const Alert& alert) {
        const auto titles = alert.buttons.empty() ? std::vector{L10n::t("alert.ok", "OK")} : alert.buttons;
        QBoxLayout* row = Stacks::row(8, {Stacks::Spacer{}});
        for (std::size_t index = 0; index < titles.size(); ++index) {
            const FlatStyle style = index == 0 ? FlatStyle::prominent() : FlatStyle::secondary();
            row->insertWidget(1, new FlatButton(titles[index], style, [this, index] { finish(index); }));
        }
        return row;
    }

    void reject() override { finish(decliningButton_); }

    void showEvent(QShowEvent* event) override {
        shown_.start();
        QDialog::showEvent(event);
    }

    /// A key that is held down, such as Escape or Return from the alert before, answers nothing: nor does any key in
    /// the first moments, before the user can have read the alert.
    bool eventFilter(QObject* target, QEvent* event) override {
        const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        const auto* widget = qobject_cast<QWidget*>(target);
        if (!isKey || !widget || widget->window() != this) return false;
        const bool isEarly = !shown_.isValid() || std::chrono::milliseconds(shown_.elapsed()) < keyGrace;
        return static_cast<QKeyEvent*>(event)->isAutoRepeat() || isEarly;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QDialog::keyPressEvent(event);
        if (auto* chosen = dynamic_cast<FlatButton*>(focusWidget())) return chosen->click();
        finish(0);
    }

    std::size_t decliningButton_;
    Alerts::Completion done_;
    QElapsedTimer shown_;
    QCheckBox* checkBox_ = nullptr;
};

} // namespace

OpenAlert::operator bool() const {
    return window_ && static_cast<AlertWindow*>(window_.data())->isVisible();
}

void OpenAlert::abort() const {
    if (window_) static_cast<AlertWindow*>(window_.data())->finish(std::nullopt);
}

OpenAlert Alerts::show(const Alert& alert, Completion done) {
    // A menu would keep the pointer and the keyboard.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    auto* window = new AlertWindow(alert, std::move(done));
    if (alert.isCapturable) windows_.setCapturable(*window, true);
    window->show();
    window->activateWindow();

    std::erase(shown_, nullptr);
    shown_.emplace_back(window);
    OpenAlert handle;
    handle.window_ = window;
    return handle;
}

OpenAlert Alerts::confirm(const std::string& title, const std::string& body, const std::string& cancel,
                          const std::string& proceed, std::function<void(bool)> done) {
    return show({.title = title, .body = body, .buttons = {cancel, proceed}},
                [decided = std::move(done)](auto answer) { decided(answer && answer->button == 1); });
}

void Alerts::discardAll() {
    for (const QPointer<QObject>& window : std::exchange(shown_, {})) delete window.data();
}

bool Alerts::isAnyOpen() {
    return QApplication::activeModalWidget() != nullptr;
}

} // namespace tolvi
