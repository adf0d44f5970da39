#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"
#include "TolviCore/Terminals/PtyFrame.h"

#include <functional>
#include <variant>

// A phone chooses these words, so they can start only a coding agent or ssh, and none of them is ever read by a shell.
namespace tolvi {

namespace Pty {

struct SpawnRequest {
    Path folder;
    TerminalSize size;
    Words command;
    Environment environment;
};

std::optional<SpawnRequest> parseSpawn(Arguments words, Environment environment);

} // namespace Pty

namespace PtyAttach {

/// What the host leaves in a file, so that the token shows in no argument list.
struct Ticket {
    Path socket;
    std::string token;

    static std::optional<Ticket> parse(std::string_view json);
};

struct Request {
    std::optional<Path> ticketFile; ///< Absent for the probe.
};

std::optional<Request> parseArguments(Arguments words);

/// Where tickets must lie.
std::optional<Path> expectedFolder();
/// Reads a ticket and deletes it. Nothing unless it is a file of the user's own, directly in `folder`, and no link.
std::optional<Ticket> takeTicket(const Path& file, const Path& folder);

} // namespace PtyAttach

namespace DevTerminal {

struct Agent {
    Path folder;
    std::string tool;
    std::optional<Path> toolPath;
    bool exec = false; ///< The window closes with the tool; otherwise a shell follows it.
};

/// The words of ssh or `pty-attach`, which run in the home folder.
struct Connection {
    Path folder;
    Words command;
};

struct OpenRequest {
    std::string app;
    std::variant<Agent, Connection> work;
    bool fullScreen = false;
};

using PathProvider = std::function<std::optional<Path>()>;

std::optional<OpenRequest> parseOpen(Arguments words, const Path& home, const PathProvider& attachFolder,
                                     const PathProvider& executable);

struct FocusRequest {
    std::int32_t pid = 0;
    std::optional<int> terminal; ///< The number in "/dev/ttys012".
};

std::optional<FocusRequest> parseFocus(Arguments words);

} // namespace DevTerminal
} // namespace tolvi
