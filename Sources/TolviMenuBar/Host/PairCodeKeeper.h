#pragma once

#include "TolviBase/Values/Image.h"
#include "TolviHostKit/Pairing/PairCode.h"
#include "TolviHostKit/Pairing/PairCodeSchedule.h"

#include <memory>

#include <QObject>

namespace tolvi {

class HostProcess;

/// The pairing code of the host's current launch. It has no timer: the panel asks, and the schedule decides.
class PairCodeKeeper : public QObject {
    Q_OBJECT

public:
    explicit PairCodeKeeper(HostProcess& host) : host_(host) {}

    const std::optional<PairCode>& pairCode() const { return code_; }
    /// The code's link; null without one. The pointer stays the same for as long as the code does.
    const std::shared_ptr<const Image>& pairQR() const { return qr_; }
    /// No code could be had, or its link could not be drawn.
    bool pairCodeFailed() const { return failed_; }
    const PairCodeSchedule& pairSchedule() const { return schedule_; }

    void setPanelVisible(bool visible) { panelVisible_ = visible; }
    /// `force` is the user's own request.
    void refreshPairCode(bool force);
    /// The host has moved on to another pairing generation.
    void pairCodeIsStale();
    /// For a new launch: the code goes, and so will any reply that is under way.
    void reset();

Q_SIGNALS:
    void changed();

private:
    void fetch(int attempt, bool force);
    void receive(const PairCodeFetch& result, int attempt);
    void show(std::optional<PairCode> code, bool failed);

    HostProcess& host_;
    std::optional<PairCode> code_;
    std::shared_ptr<const Image> qr_;
    bool failed_ = false;
    PairCodeSchedule schedule_;
    bool panelVisible_ = false;
    std::int64_t launchID_ = 0;
};

} // namespace tolvi
