#include "TolviLinux/Bundle/Seal.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Json.h"

#include <sys/stat.h>

namespace tolvi {
namespace {

constexpr std::string_view sealFile = "Contents/Seal";
constexpr mode_t sealMode = 0644;

/// The bytes that are signed. Every field carries its length, so no two trees give the same.
class Statement {
public:
    static std::optional<Bytes> of(const Path& bundle, const std::string& identifier, const std::string& team) {
        Statement statement;
        // The same keys sign manifests, which begin with a brace.
        statement.writer_.append("tolvi-seal-v1");
        statement.add(identifier);
        statement.add(team);
        if (!statement.addTree(bundle, "")) return std::nullopt;
        return statement.writer_.take();
    }

private:
    void add(std::string_view field) { writer_.put<std::uint64_t>(field.size()).append(field); }

    bool addTree(const Path& path, const Path& name) {
        struct stat facts {};
        if (lstat(path.c_str(), &facts) != 0) return false;
        if (name == sealFile) return facts.st_mode == (S_IFREG | sealMode);
        add(name.native());
        writer_.put<std::uint32_t>(facts.st_mode);

        std::error_code error;
        if (S_ISLNK(facts.st_mode)) {
            add(read_symlink(path, error).native());
        } else if (S_ISDIR(facts.st_mode)) {
            // One that cannot be listed must not pass for empty.
            const std::filesystem::directory_iterator listable(path, error);
            for (const Path& child : Files::list(path)) {
                if (!addTree(child, name / child.filename())) return false;
            }
        } else {
            const auto digest = Files::sha256(path, facts.st_size);
            if (!digest) return false;
            add(asText(*digest));
        }
        return !error;
    }

    ByteWriter writer_;
};

} // namespace

bool Seal::write(const Path& bundle, const std::string& identifier, const std::string& team, const Crypto::Key& seed) {
    const auto statement = Statement::of(bundle, identifier, team);
    if (!statement) return false;
    const std::string signature = Base64::encode(Crypto::ed25519Sign(seed, *statement));
    return Files::write(bundle / sealFile,
                        Json::object({{"identifier", identifier}, {"team", team}, {"signature", signature}}).text(),
                        sealMode);
}

std::optional<Seal> Seal::verify(const Path& bundle, const UpdateKeys& trusted) {
    const Json fields = Json::parse(Files::read(bundle / sealFile).value_or("")).value_or(nullptr);
    const auto identifier = fields["identifier"].string();
    const auto team = fields["team"].string();
    const auto statement = identifier && team ? Statement::of(bundle, *identifier, *team) : std::nullopt;
    const auto keyID =
        statement ? signer(*statement, fields["signature"].string().value_or(""), trusted) : std::nullopt;
    if (!keyID) return std::nullopt;
    return Seal{*identifier, *team, *keyID};
}

} // namespace tolvi
