#pragma once

/// The exit statuses that all verbs share. Higher ones are a verb's own.
namespace tolvi::Status {

inline constexpr int done = 0;
inline constexpr int failed = 1;
inline constexpr int usage = 2;
inline constexpr int unavailable = 3; ///< A permission or a device is missing.
inline constexpr int passwordField = 4;
inline constexpr int noTextField = 5;
inline constexpr int notFound = 6;
inline constexpr int noScreenPermission = 7;
inline constexpr int isProtected = 8; ///< A protected process, or a locked screen.
inline constexpr int identityChanged = 9;

} // namespace tolvi::Status
