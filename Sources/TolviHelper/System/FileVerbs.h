#pragma once

#include "TolviPlatform/FileManager.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/InstalledApps.h"

/// Every path must be absolute and name something that exists.
namespace tolvi::FileVerbs {

void finderSelection(FileManager& manager);
void reveal(FileManager& manager, Arguments paths);
/// Stops at the first file that cannot be moved.
void finderTrash(FileManager& manager, Arguments paths);
/// Tries every file, and prints which ones went.
void trash(FileManager& manager, Arguments paths);

/// `<path> <maxWidth>`
void thumb(ImageCodec& codec, Arguments words);
/// `<path> [<JSON list of tags>]`
void tags(FileManager& manager, Arguments words);
/// `<path>`
void apps(InstalledApps& installed, Arguments words);

} // namespace tolvi::FileVerbs
