#include "TolviHelper/System/Secret.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviHelper/Exit.h"

namespace tolvi::Secret {
namespace {

constexpr std::size_t maxSecretBytes = 65536;
constexpr int keychainLocked = 4;

void finish(SecretStore& store, SecretStore::Status status) {
    const std::string name(store.name());
    switch (status) {
    case SecretStore::Status::done: return;
    case SecretStore::Status::notFound: leave(Status::notFound, "no such secret");
    case SecretStore::Status::locked: leave(keychainLocked, "the " + name + " is locked");
    case SecretStore::Status::unavailable: leave(Status::unavailable, "no " + name);
    case SecretStore::Status::failed: leave(Status::failed, "the " + name + " refused");
    }
}

} // namespace

void run(SecretStore& store, const SecretRequest& request) {
    if (request.action == SecretRequest::Action::remove) return finish(store, store.remove(request.account));
    if (request.action == SecretRequest::Action::set) {
        const std::string secret = readToEnd(standardInput, maxSecretBytes).value_or("");
        if (secret.empty()) fail("bad secret");
        return finish(store, store.set(request.account, secret));
    }
    const SecretStore::Found found = store.get(request.account);
    finish(store, found.status);
    if (!writeAll(standardOutput, found.secret)) leave(Status::failed);
}

} // namespace tolvi::Secret
