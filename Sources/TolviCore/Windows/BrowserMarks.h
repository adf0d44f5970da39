#pragma once

#include <span>
#include <string>
#include <string_view>

/// What the browsers whose titles do not always tell say of a private window elsewhere, in words that no translation
/// changes.
namespace tolvi::BrowserMarks {

/// Falkon names the class of a private window so, whatever the title says in the browser's language.
bool isPrivateClass(std::string_view instance);
/// Epiphany runs its incognito windows, and those of a private instance, in a process of their own that it starts
/// with one of these options. Its titles and classes are those of any other window.
bool isPrivateCommand(std::span<const std::string> arguments);

} // namespace tolvi::BrowserMarks
