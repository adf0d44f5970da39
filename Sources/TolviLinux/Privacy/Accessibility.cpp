#include "TolviLinux/Privacy/Accessibility.h"

#include <array>

namespace tolvi::Accessibility {

std::vector<Element> elementsIn(const BusReply& reply) {
    std::vector<Element> elements;
    const Json references = reply.value();
    for (const Json& reference : references.items()) {
        const auto names = reference.strings();
        if (names && names->size() == 2) elements.push_back({(*names)[0], (*names)[1]});
    }
    return elements;
}

std::optional<Rect> extentsIn(const BusReply& reply) {
    const Json::Array sides = reply.values.size() == 1 ? reply.value().items() : reply.values;
    if (!reply || sides.size() != 4) return std::nullopt;
    std::array<double, 4> box{};
    for (std::size_t i = 0; i < box.size(); ++i) {
        const auto side = sides[i].wholeNumber();
        if (!side) return std::nullopt;
        box[i] = static_cast<double>(*side);
    }
    return Rect{box[0], box[1], box[2], box[3]};
}

} // namespace tolvi::Accessibility
