#pragma once

#include "TolviBase/System/Environment.h"

/// What stands for a disk image: a tar archive, compressed or not.
namespace tolvi::DiskImage {

[[nodiscard]] bool pack(const Path& bundle, const Path& image);

/// Into an empty folder, which becomes the working folder. Takes only files, folders and symbolic links without
/// special mode bits, and writes none of them outside the folder or through a link; a link may point anywhere, as the
/// seal of the bundle says. Refuses an archive of more than 100,000 entries or 4 GiB. After a failure the folder may
/// hold some of them.
[[nodiscard]] bool unpack(const Path& image, const Path& folder);

} // namespace tolvi::DiskImage
