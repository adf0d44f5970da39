#pragma once

#include "TolviBase/System/Clock.h"

#include <string_view>

#include <QMimeData>
#include <QPointer>

class QClipboard;

/// Copying, with a protected form for secrets: clipboard managers are asked not to keep one, and it is cleared again.
namespace tolvi::SensitiveCopy {

inline constexpr const char* concealedType = "org.nspasteboard.ConcealedType";
inline constexpr const char* transientType = "org.nspasteboard.TransientType";
/// The marker that the clipboard managers of Linux know; its value is "secret".
inline constexpr const char* passwordHintType = "x-kde-passwordManagerHint";
inline constexpr Seconds clearAfter = 60s;

/// Stands for one write. The clipboard keeps no count of its changes, but it lets go of an entry that is replaced.
using Entry = QPointer<const QMimeData>;

Entry write(std::string_view text, bool sensitive, QClipboard& clipboard);
/// Whether the clipboard still held that entry.
bool clearIfUnchanged(QClipboard& clipboard, const Entry& entry);
void copySecret(std::string_view text, QClipboard& clipboard, Seconds delay = clearAfter);

} // namespace tolvi::SensitiveCopy
