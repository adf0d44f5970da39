#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviLinux/Services/Bus.h"

/// How AT-SPI writes what its readers share.
namespace tolvi::Accessibility {

/// An object of an app's accessibility tree.
struct Element {
    std::string service;
    std::string path;
};

/// Of a list of references.
std::vector<Element> elementsIn(const BusReply& reply);
/// In AT-SPI's screen coordinates, from the root window's corner: a structure, or four values of their own.
std::optional<Rect> extentsIn(const BusReply& reply);

} // namespace tolvi::Accessibility
