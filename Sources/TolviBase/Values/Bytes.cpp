#include "TolviBase/Values/Bytes.h"

namespace tolvi {

ByteWriter& ByteWriter::append(ByteView bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteView ByteReader::take(std::size_t count) {
    if (count > rest_.size()) throw std::out_of_range("record is shorter than its fields");
    const ByteView taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
}

} // namespace tolvi
