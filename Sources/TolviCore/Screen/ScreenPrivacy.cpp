#include "TolviCore/Screen/ScreenPrivacy.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Windows/WindowPrivacy.h"

namespace tolvi::ScreenPrivacy {
namespace {

constexpr std::string_view authBundleIds[] = {"com.apple.securityagent", "com.apple.localauthentication.uiagent"};

} // namespace

bool isPrivate(const WindowRow& row) {
    if (row.verdict != Verdict::ordinary) return true;
    return WindowPrivacy::isPrivate(row.bundleId, row.title);
}

std::set<WindowId> privateIDs(std::span<const WindowRow> rows) {
    std::set<WindowId> ids;
    for (const WindowRow& row : rows) {
        if (isPrivate(row)) ids.insert(row.id);
    }
    return ids;
}

std::set<WindowId> capturablePrivateIDs(std::span<const WindowRow> rows) {
    std::set<WindowId> ids = privateIDs(rows);
    for (const WindowRow& row : rows) {
        if (row.sharingState == 0) ids.erase(row.id);
    }
    return ids;
}

bool authPromptOnScreen(std::span<const WindowRow> rows) {
    return std::ranges::any_of(rows, [](const WindowRow& row) {
        return row.bundleId && row.alpha > 0 && contains(authBundleIds, Text::lowercased(*row.bundleId));
    });
}

bool protectedAt(Point point, std::span<const WindowRow> rows) {
    for (const WindowRow& row : rows) {
        if (!row.bounds.contains(point) || !(row.alpha > 0)) continue;
        if (isPrivate(row)) return true;
        if (row.sharingState != 0) return false;
    }
    return false;
}

} // namespace tolvi::ScreenPrivacy
