#include "TolviHelper/System/Signature.h"

#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviHelper/System/SavedFile.h"

namespace tolvi::Signature {
namespace {

bool paste(const Ports& ports, ByteView png) {
    if (ports.focus.focusedPid() == 0 || ports.focus.isSecureInput()) return false;
    return ports.clipboard.write(Clipboard::Format::png, asText(png)) &&
           Actions::press(ports.keyboard, {{HotkeyModifier::cmd}, "v"}, KeyPhase::tap).isDone();
}

} // namespace

void run(const Ports& ports, bool insert) {
    // Encoded anew, so that nothing but pixels comes from the phone.
    const auto image = ports.codec.decode(asBytes(readToEnd(standardInput, Clipboard::maxBytes).value_or("")));
    const auto png = image ? ports.codec.png(image->view()) : std::nullopt;
    if (!png) leave(Status::failed, "bad signature picture");

    SavedFile file(ports.preferences.downloadsFolder(), "Signature", "png");
    if (!file.append(*png)) leave(Status::failed, "cannot save the signature");
    Output::print(Json::object({{"path", file.keep()}, {"inserted", insert && paste(ports, *png)}}));
}

} // namespace tolvi::Signature
