#pragma once

#include "TolviPlatform/Application/LoginItem.h"

namespace tolvi {

/// The login item as it was last read, and how the last change went.
class LaunchAtLogin {
public:
    explicit LaunchAtLogin(LoginItem& item) : item_(item), status_(item.status()) {}

    bool enabled() const { return status_ == LoginItem::Status::enabled; }
    bool needsApproval() const { return status_ == LoginItem::Status::needsApproval; }
    /// Empty again after a change that succeeds.
    const std::string& error() const { return error_; }

    void refresh() { status_ = item_.status(); }

    void set(bool opensAtLogin) {
        error_ = item_.set(opensAtLogin).value_or("");
        refresh();
        if (needsApproval()) item_.openSettings();
    }

private:
    LoginItem& item_;
    LoginItem::Status status_;
    std::string error_;
};

} // namespace tolvi
