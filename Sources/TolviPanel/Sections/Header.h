#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

/// The face, the name, and the state of the host. A click on the face opens the look picker.
Section* makeHeader(std::function<QWidget*()> lookPicker);

} // namespace tolvi
