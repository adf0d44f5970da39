#pragma once

#include <string>

namespace tolvi {

/// The user's keychain, as far as Tolvi's own items go. It never prompts.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    enum class Status { done, notFound, locked, unavailable, failed };
    struct Found {
        Status status = Status::failed;
        std::string secret;
    };

    /// What the user calls the store, as in "no keychain".
    virtual std::string_view name() = 0;
    virtual Found get(const std::string& account) = 0;
    [[nodiscard]] virtual Status set(const std::string& account, std::string_view secret) = 0;
    [[nodiscard]] virtual Status remove(const std::string& account) = 0;
};

} // namespace tolvi
