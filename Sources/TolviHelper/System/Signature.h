#pragma once

#include "TolviPlatform/Clipboard.h"
#include "TolviPlatform/Focus.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/Keyboard.h"
#include "TolviPlatform/Preferences.h"

namespace tolvi::Signature {

struct Ports {
    ImageCodec& codec;
    Preferences& preferences;
    Clipboard& clipboard;
    Focus& focus;
    Keyboard& keyboard;
};

/// Saves the picture on standard input among the user's downloads, and with `insert` pastes it into the front app.
void run(const Ports& ports, bool insert);

} // namespace tolvi::Signature
