#include "TolviHelper/System/ClipboardVerbs.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/ParentWatch.h"

namespace tolvi::ClipboardVerbs {

void get(Clipboard& clipboard) {
    const Clipboard::Content content = clipboard.read();
    const char* kind = content.isConcealed ? "concealed" : content.text ? "text" : "none";
    Output::print(Json::object({{"kind", kind}, {"text", content.text}}));
}

void set(Clipboard& clipboard) {
    const auto text = readToEnd(standardInput, Clipboard::maxBytes);
    if (!text || !Text::isValid(*text)) fail("bad clipboard data");
    if (!clipboard.write(Clipboard::Format::text, *text)) fail("the clipboard refused the data");
}

void watch(Clipboard& clipboard) {
    SerialQueue queue;
    const ParentWatch parent(queue, [&] { queue.stop(); });
    std::int64_t changes = 0;
    const auto report = [&] { Output::print(Json::object({{"type", "clipboard"}, {"change", ++changes}})); };
    const Subscription subscription = clipboard.watch([&] { queue.async(report); });
    if (!subscription) leave(Status::unavailable, "clipboard-watch: no clipboard");
    queue.run();
}

} // namespace tolvi::ClipboardVerbs
