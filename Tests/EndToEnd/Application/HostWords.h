#pragma once

#include "TolviBase/Values/Json.h"

namespace tolvi::test::HostWords {

// What the stand-in host is made to say. Its phone is an iPhone called Ada, on the cable.

inline const std::string firstId = "0123456789abcdef";
inline const std::string secondId = "fedcba9876543210";

inline Json aboutAda(std::initializer_list<Json::Field> fields) {
    return Json::object(fields).set("via", "usb").set("device", Json::object({{"kind", "iphone"}, {"name", "Ada"}}));
}

inline std::string event(std::string_view type, std::initializer_list<Json::Field> fields = {}) {
    return aboutAda(fields).set("type", type).text();
}

/// It fits the status of every kind of consent.
inline std::string pending(const std::vector<std::string>& ids, bool isPhone = true) {
    Json::Array requests;
    for (const std::string& id : ids) {
        requests.push_back(aboutAda({{"id", id},
                                     {"phone", isPhone},
                                     {"verified", true},
                                     {"name", "Ada"},
                                     {"fingerprint", "AB12 CD34"},
                                     {"sas", "4821"}}));
    }
    return Json::object({{"available", true}, {"pending", requests}}).text();
}

inline std::string streaming() {
    return Json::object({{"available", true}, {"active", aboutAda({{"state", "streaming"}})}}).text();
}

inline std::string answer(const std::string& id, bool allow, std::optional<bool> remember = {}) {
    return Json::object({{"id", id}, {"allow", allow}, {"remember", remember}}).text();
}

// The windows that come of it.
inline const std::string screenAlert = "Ada wants to show this computer's screen";
inline const std::string listenAlert = "Allow “Ada” to play this computer's sound?";
inline const std::string micAlert = "Allow “Ada” to be this computer's microphone?";
inline const std::string cameraAlert = "Allow “Ada” to be this computer's camera?";
inline const std::string cableAlert = "“Ada” wants to connect by cable · AB12 CD34";
inline const std::string remoteAlert = "“Ada” wants to pair remotely · 4821";
inline const std::string screenPill = "Screen shared with Ada · by cable";
inline const std::string listenPill = "Audio on the iPhone · by cable";
inline const std::string micPill = "Microphone: Ada · by cable";
inline const std::string cameraPill = "Camera: Ada · by cable";

} // namespace tolvi::test::HostWords
