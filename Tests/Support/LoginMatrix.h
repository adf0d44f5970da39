#pragma once

#include "Support/Desktop.h"

#include <functional>
#include <memory>
#include <ostream>

namespace tolvi::test {

/// A login window of a real program, in front: text fields and a password field that a test can focus and read.
class LoginWindow {
public:
    virtual ~LoginWindow() = default;
    /// Returns once the program has given the field the focus.
    virtual void focus(std::string_view field) = 0;
    /// Once the desktop's events up to now have reached the program.
    virtual std::string content(std::string_view field) = 0;
};

/// One row of the matrix: a program, and the names of its fields.
struct LoginRow {
    std::string name;
    std::function<std::unique_ptr<LoginWindow>(Desktop&)> open;
    Words textFields;
    std::string passwordField = "password";

    friend void PrintTo(const LoginRow& row, std::ostream* out) { *out << row.name; }
};

/// What the desktop's accessibility registry does while a row is checked.
enum class RegistryFault {
    none,
    stopped, ///< Stopped with SIGSTOP for 3 s while the password field has the focus, and let go on afterwards.
    reborn,  ///< Killed, and started again by a question, without the programs that had joined the old one.
};

/// The rows of the toolkits' own login windows.
std::vector<LoginRow> toolkitLoginRows();

/// Checks the phone against the row's window under the fault, on a desktop of its own: text from the phone and
/// `type-text` go exactly into each text field; nothing the phone sends reaches the password field, and the stream
/// never says that input is not secure while the password field has the focus.
void checkLogin(const LoginRow& row, RegistryFault fault);

} // namespace tolvi::test
