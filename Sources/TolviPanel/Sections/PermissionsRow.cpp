#include "TolviPanel/Sections/PermissionsRow.h"

#include "TolviPanel/Controls/Disclosure.h"

namespace tolvi {
namespace {

using Permission = QuickPanelModel::Permission;

class PermissionLine final : public Card {
public:
    PermissionLine() : Card(Plate{}) {
        setLayout(Stacks::row(8, {icon_, Stacks::textBlock(0, {title_, why_}), button_}));
    }

    const std::string& id() const { return permission_.id; }
    QWidget* button() const { return button_; }

    void apply(const Permission& permission) {
        permission_ = permission;
        icon_->setName(permission.icon);
        title_->setText(permission.title);
        why_->setText(permission.why);
        button_->setTitle(permission.relaunch ? L10n::restartTolvi() : L10n::allow(),
                          permission.relaunch ? L10n::restartTolvi() : L10n::allowNamed(permission.title));
        Accessibility::setHint(*button_, permission.why);
        button_->setVisible(permission.hasButton);
    }

private:
    Permission permission_;
    SymbolView* icon_ = SymbolView::inColumn({}, Fonts::body(), Theme::soft);
    TextLabel* title_ = new TextLabel({}, Fonts::callout(), Theme::text);
    TextLabel* why_ = new TextLabel({}, Fonts::caption2(), Theme::secondary, {.lines = 2});
    FlatButton* button_ = new FlatButton("", FlatStyle::compactProminent(), [this] {
        // A copy, since the request may bring a new model while it runs.
        if (const auto request = permission_.request) request();
    });
};

class PermissionsRow final : public Section {
public:
    PermissionsRow(DesktopPreferences& preferences, bool expanded) : Section("permissions", Plate::warning()) {
        auto* chevron = SymbolView::chevron(Theme::secondary);
        header_->setLayout(
            Stacks::row(8, {SymbolView::inColumn("exclamationmark.triangle.fill", Fonts::callout(), Theme::warn),
                            count_, new TextLabel(L10n::middleDot(), Fonts::callout(), Theme::secondary),
                            new TextLabel(L10n::permissionsReview(), Fonts::callout(Fonts::semibold), Theme::soft),
                            Stacks::Spacer{4}, chevron}));
        Accessibility::setHint(*header_, L10n::permissionsReview());
        list_ = new Disclosure(Stacks::group(column_), 6, *chevron, preferences);
        setLayout(Stacks::column(0, {header_, list_}, Stacks::padding(10, 7)));
        setExpanded(expanded);
    }

    bool apply(const QuickPanelModel& model) override {
        const auto& missing = model.missingPermissions;
        const std::string pending = L10n::permissionsPending(std::ssize(missing));
        count_->setText(pending);
        Accessibility::setLabel(*header_, pending);
        if (!std::ranges::equal(lines_, missing, {}, &PermissionLine::id, &Permission::id)) arrangeLines(missing);
        for (std::size_t index = 0; index < missing.size(); ++index) lines_[index]->apply(missing[index]);
        return !missing.empty();
    }

private:
    void setExpanded(bool expanded) {
        list_->setOpen(expanded);
        Accessibility::setValue(*header_, expanded ? L10n::expanded() : L10n::collapsed());
    }

    /// A line stays with its permission, so that a press or the focus never passes to another one.
    void arrangeLines(const std::vector<Permission>& missing) {
        std::vector<PermissionLine*> spare = std::exchange(lines_, {});
        for (PermissionLine* line : spare) column_->removeWidget(line);
        QWidget* before = header_;
        for (const Permission& permission : missing) {
            const auto kept = std::ranges::find(spare, permission.id, &PermissionLine::id);
            PermissionLine* line = kept == spare.end() ? new PermissionLine : *kept;
            std::erase(spare, line);
            lines_.push_back(line);
            column_->addWidget(line);
            line->show();
            setTabOrder(std::exchange(before, line->button()), line->button());
        }
        for (PermissionLine* line : spare) {
            line->hide();
            line->deleteLater();
        }
    }

    PlainButton* header_ = new PlainButton([this] { setExpanded(!list_->isOpen()); });
    TextLabel* count_ = new TextLabel({}, Fonts::callout(), Theme::text);
    QBoxLayout* column_ = Stacks::column(6, {});
    Disclosure* list_ = nullptr;
    std::vector<PermissionLine*> lines_;
};

} // namespace

Section* makePermissionsRow(DesktopPreferences& preferences, bool expanded) {
    return new PermissionsRow(preferences, expanded);
}

} // namespace tolvi
