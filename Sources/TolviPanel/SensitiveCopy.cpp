#include "TolviPanel/SensitiveCopy.h"

#include "TolviPanel/Controls/PlainText.h"

#include <QClipboard>
#include <QTimer>

namespace tolvi::SensitiveCopy {

Entry write(std::string_view text, bool sensitive, QClipboard& clipboard) {
    auto* data = new QMimeData;
    data->setText(qString(text));
    if (sensitive) {
        data->setData(concealedType, "");
        data->setData(transientType, "");
        data->setData(passwordHintType, "secret");
    }
    Entry entry = data;
    clipboard.setMimeData(data);
    return entry;
}

bool clearIfUnchanged(QClipboard& clipboard, const Entry& entry) {
    if (!entry || clipboard.mimeData() != entry) return false;
    clipboard.clear();
    return true;
}

void copySecret(std::string_view text, QClipboard& clipboard, Seconds delay) {
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(delay), &clipboard,
                       [&clipboard, entry = write(text, true, clipboard)] { clearIfUnchanged(clipboard, entry); });
}

} // namespace tolvi::SensitiveCopy
