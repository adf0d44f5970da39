#pragma once

#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/Buttons.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Controls/SymbolView.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/QuickPanel/QuickPanelActions.h"
#include "TolviPanel/QuickPanel/QuickPanelModel.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Texts/PanelStrings.h"
#include "TolviPlatform/DesktopPreferences.h"

namespace tolvi {

/// One block of the quick panel. It keeps a reference to the panel's actions.
class Section : public Card {
public:
    /// Brings its widgets up to date, and says whether it has a place in the panel for this model.
    [[nodiscard]] virtual bool apply(const QuickPanelModel& model) = 0;

protected:
    explicit Section(const char* name, Plate plate = {}) : Card(plate) { setObjectName(name); }

    static bool isRunning(const QuickPanelModel& model) { return model.status == QuickPanelModel::Status::running; }
    /// Null unless the host runs.
    static const QuickPanelAPI::Snapshot* snapshot(const QuickPanelModel& model) {
        return isRunning(model) && model.panel ? &*model.panel : nullptr;
    }

    /// For a text that has a place only when it says something.
    static void setOptionalText(TextLabel& label, std::string_view text) {
        label.setText(text);
        label.setHidden(text.empty());
    }
};

} // namespace tolvi
