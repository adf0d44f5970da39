#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviPanel/Texts/L10n.h"

#include <vector>

#include <QObject>

namespace tolvi {

struct AppContext;

/// Uploads files to the host's outbox, where they wait for the phone.
class PhoneSender : public QObject {
public:
    static constexpr L10n::Named refusal{"drop.refused", "Only files up to 1 GB can be sent to the phone"};

    explicit PhoneSender(AppContext& context) : context_(context) {}

    /// Lets the user pick the files.
    void choose();
    /// The first ten, side by side. One notice sums up how it went.
    void send(const std::vector<Path>& files);

private:
    struct Tally;

    void upload(const Path& path, const std::shared_ptr<Tally>& tally);
    void reportWhenDone(const Tally& tally);

    AppContext& context_;
};

} // namespace tolvi
