#include "TolviCore/Touchpad/ClickCounter.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi {

int ClickCounter::press(bool right, Point at, Seconds time) {
    const bool continues = last_ && last_->right == right && time - last_->time <= interval_ &&
                           std::abs(at.x - last_->at.x) <= slop_ && std::abs(at.y - last_->at.y) <= slop_;
    last_ = Press{right, at, time, continues ? saturatingAdd(last_->count, 1) : 1};
    return last_->count;
}

} // namespace tolvi
