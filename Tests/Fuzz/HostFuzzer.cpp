// What the host sends the application: its standard output, the event stream, the replies of its API and the
// messages of the Studio page.

#include "FuzzInput.h"
#include "TolviHostKit/API/ArrangeAPI.h"
#include "TolviHostKit/API/BackupAPI.h"
#include "TolviHostKit/API/LinksAPI.h"
#include "TolviHostKit/API/QuickPanelAPI.h"
#include "TolviHostKit/API/SecurityAPI.h"
#include "TolviHostKit/Events/HostEventReader.h"
#include "TolviHostKit/Launch/HostBanner.h"
#include "TolviHostKit/Launch/OutputDecoder.h"
#include "TolviHostKit/Pairing/CableConsentAPI.h"
#include "TolviHostKit/Pairing/PairCode.h"
#include "TolviHostKit/Pairing/RemotePairingAPI.h"
#include "TolviHostKit/Setup/SetupAPI.h"
#include "TolviHostKit/Setup/SetupShellRequest.h"
#include "TolviHostKit/Sharing/ListenAPI.h"
#include "TolviHostKit/Sharing/ScreenAPI.h"
#include "TolviHostKit/Update/UpdateAPI.h"

namespace tolvi::fuzz {
namespace {

template <class Reader>
auto readAll(const std::vector<ByteView>& chunks) {
    Reader reader;
    std::vector<std::remove_cvref_t<decltype(reader.feed({}))>> results;
    for (const ByteView chunk : chunks) results.push_back(reader.feed(asText(chunk)));
    return std::pair(std::move(results), std::move(reader));
}

void eventStream(ByteView bytes) {
    std::vector<HostEvent> whole = readAll<HostEventReader>({bytes}).first.at(0);
    std::vector<HostEvent> cut;
    for (auto& events : readAll<HostEventReader>(pieces(bytes)).first) {
        cut.insert(cut.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    }
    expect(cut == whole);
}

/// The host's standard output: the banner is read, and the echo must not depend on how the pipe cut it.
void hostOutput(ByteView bytes) {
    std::string decoded;
    HostBanner banner;
    BannerRedactor redactor;
    std::string echoed;
    OutputDecoder decoder;
    for (const ByteView chunk : pieces(bytes)) {
        const std::string text = decoder.feed(asText(chunk));
        decoded += text;
        banner.feed(text);
        echoed += redactor.feed(text);
    }
    HostBanner wholeBanner;
    BannerRedactor wholeRedactor;
    wholeBanner.feed(decoded);
    expect(wholeRedactor.feed(decoded) == echoed);
    expect(wholeBanner.endpoint == banner.endpoint && wholeBanner.pin == banner.pin);
    if (!banner.pin.empty()) expect(echoed.find("PIN: " + banner.pin) == std::string::npos);
}

void apiReply(ByteView bytes) {
    const std::string_view data = asText(bytes);
    static_cast<void>(ArrangeAPI::parse(data));
    static_cast<void>(BackupAPI::parse(data));
    static_cast<void>(LinksAPI::parse(data));
    static_cast<void>(QuickPanelAPI::parse(data));
    static_cast<void>(SecurityAPI::parse(data));
    static_cast<void>(SecurityAPI::parseRevoke(data));
    static_cast<void>(CableConsentAPI::parse(data));
    static_cast<void>(PairCodeAPI::parse(data));
    static_cast<void>(RemotePairingAPI::parse(data));
    static_cast<void>(ListenAPI::parse(data));
    static_cast<void>(ScreenAPI::parse(data));
    static_cast<void>(UpdateAPI::Staged::parse(data));
    for (const int status : {HostReply::ok, HostReply::unauthorized}) {
        const HostReply reply{status, std::string(data)};
        static_cast<void>(PairCodeFetch::classify(reply));
        static_cast<void>(QuickPanelAPI::ArrangeOutcome::parse(reply));
        static_cast<void>(SetupAPI::shouldOpen(reply));
        static_cast<void>(HelperPermissionsAPI::screen(reply));
    }
}

void bridgeMessage(ByteView bytes) {
    if (const auto body = Json::parse(asText(bytes))) static_cast<void>(SetupShellRequest::parse(*body));
}

} // namespace
} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvi::fuzz;
    return serve(data, size, {eventStream, hostOutput, apiReply, bridgeMessage});
}
