#pragma once

#include "TolviLinux/Services/Bus.h"
#include "TolviPlatform/SecretStore.h"

namespace tolvi {

/// The freedesktop Secret Service. Whatever would need a prompt counts as locked.
class SecretService final : public SecretStore {
public:
    /// Its usual stores are the desktop's keyrings.
    std::string_view name() override { return "keyring"; }
    Found get(const std::string& account) override;
    Status set(const std::string& account, std::string_view secret) override;
    Status remove(const std::string& account) override;

private:
    struct Search {
        Status status = Status::failed;
        std::vector<std::string> items;
    };

    Search find(const std::string& account);
    /// The path of a session, which lasts as long as the connection.
    std::optional<std::string> openSession();
    BusReply call(const std::string& path, const char* interface, const char* method, std::string_view signature = "",
                  const Json::Array& values = {});

    Bus session_{Bus::Kind::session};
};

} // namespace tolvi
