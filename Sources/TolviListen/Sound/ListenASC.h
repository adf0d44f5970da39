#pragma once

#include "TolviBase/Values/Bytes.h"

/// The AudioSpecificConfig and the MPEG-4 ES descriptor that some codecs wrap it in.
namespace tolvi::ListenASC {

/// Anything but a whole descriptor that holds one is given back as it is.
Bytes extract(ByteView cookie);
/// A descriptor is given back as it is.
Bytes esds(ByteView asc);

} // namespace tolvi::ListenASC
