#pragma once

#include <stdexcept>
#include <string>

namespace tolvi {

/// The host is told the code; the detail, `what()`, only goes to the log.
class UpdateInstallError : public std::runtime_error {
public:
    static UpdateInstallError verifyFailed(const std::string& detail) { return {verifyFailedCode, detail}; }
    static UpdateInstallError failed(const std::string& detail) { return {"failed", detail}; }
    static UpdateInstallError needsAdmin() { return {"needs-admin", "needs-admin"}; }

    std::string_view code() const { return code_; }
    bool isVerifyFailure() const { return code_ == verifyFailedCode; }

private:
    static constexpr std::string_view verifyFailedCode = "verify-failed";

    UpdateInstallError(std::string_view code, const std::string& detail) : std::runtime_error(detail), code_(code) {}

    std::string_view code_;
};

} // namespace tolvi
