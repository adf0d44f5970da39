#include "Support/Desktop.h"
#include "Support/TcpDisplay.h"
#include "Support/Waiting.h"
#include "TolviLinux/X11/XServerGrab.h"
#include "TolviLinux/X11/XWindow.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

/// What a client may have put on its window, and what it is read as.
struct Case {
    const char* label;
    std::optional<std::string> name; ///< _NET_WM_NAME.
    bool isNameOfNumbers = false;    ///< _NET_WM_NAME in 32-bit items, which no title is.
    std::optional<std::string> oldName;
    std::vector<std::string_view> types;
    bool isTransient = false;
    std::optional<std::string> title;
    XWindow::Kind kind = XWindow::Kind::normal;
};

/// All that a reading gives, but the window's position, which the window manager may change between two.
auto factsOf(const XWindow& window) {
    return std::tuple(window.id, window.pid, window.windowClass, window.title, window.kind, window.bounds.width,
                      window.bounds.height, window.opacity, window.isViewable, window.isManaged, window.isIconified,
                      window.isFullScreen, window.isMarkedShareable);
}

void setProperty(XConnection& x, xcb_window_t window, std::string_view name, xcb_atom_t type, std::uint8_t format,
                 std::size_t count, const void* data) {
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, x.atom(name), type, format,
                        static_cast<std::uint32_t>(count), data);
}

xcb_window_t makeWindow(XConnection& x, const Case& one, xcb_window_t owner) {
    const xcb_window_t window = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(), 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    if (one.name && one.isNameOfNumbers) {
        const std::uint32_t numbers[] = {0x41, 0x42};
        setProperty(x, window, "_NET_WM_NAME", utf8, 32, 2, numbers);
    } else if (one.name) {
        setProperty(x, window, "_NET_WM_NAME", utf8, 8, one.name->size(), one.name->data());
    }
    if (one.oldName) setProperty(x, window, "WM_NAME", XCB_ATOM_STRING, 8, one.oldName->size(), one.oldName->data());
    std::vector<xcb_atom_t> types;
    for (const std::string_view type : one.types) types.push_back(x.atom(type));
    if (!types.empty()) setProperty(x, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, types.size(), types.data());
    if (one.isTransient) setProperty(x, window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_map_window(x.get(), window);
    return window;
}

// Of many windows, each property is asked for only where the window has it, and the older name and the transient mark
// only where the newer name and the type tell nothing; of a few, all at once: what is read must not change with that.
TEST(WindowReading, TakesEachFactFromWhereTheWindowHasIt) {
    Desktop desktop;
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    XConnection x;
    const Case cases[] = {
        {.label = "only WM_NAME, in Latin-1", .oldName = "Caf\xe9", .title = "Café"},
        {.label = "an empty _NET_WM_NAME", .name = "", .oldName = "Older", .title = "Older"},
        {.label = "a _NET_WM_NAME of numbers",
         .name = "",
         .isNameOfNumbers = true,
         .oldName = "Older",
         .title = "Older"},
        {.label = "both names", .name = "Newer ✓", .oldName = "Older", .title = "Newer ✓"},
        {.label = "no name", .title = std::nullopt},
        {.label = "a transient without a type", .isTransient = true, .kind = XWindow::Kind::dialog},
        {.label = "a transient of the vendor's type alone",
         .types = {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"},
         .isTransient = true,
         .kind = XWindow::Kind::dialog},
        {.label = "a normal transient",
         .types = {"_NET_WM_WINDOW_TYPE_NORMAL"},
         .isTransient = true,
         .kind = XWindow::Kind::normal},
        {.label = "a utility", .types = {"_NET_WM_WINDOW_TYPE_UTILITY"}, .kind = XWindow::Kind::floating},
    };
    const xcb_window_t owner = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, owner, x.root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    std::vector<xcb_window_t> ids;
    for (const Case& one : cases) ids.push_back(makeWindow(x, one, owner));
    const std::uint32_t half = 0x80000000;
    const std::uint32_t shared = 1;
    setProperty(x, ids[0], "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, 32, 1, &half);
    setProperty(x, ids[0], "_TOLVI_SHARING", XCB_ATOM_CARDINAL, 32, 1, &shared);
    setProperty(x, ids[1], "WM_CLASS", XCB_ATOM_STRING, 8, 12, "read\0Reading");
    // The window manager lists a window before it has mapped its frame.
    ASSERT_TRUE(eventually([&] {
        const std::vector<XWindow> shown = XWindow::read(x, ids);
        return shown.size() == ids.size() &&
               std::ranges::all_of(shown, [](const XWindow& one) { return one.isManaged && one.isOnScreen(); });
    }));

    // A window that has gone is left out, and kept by the names, which tell only who made it and what it is called.
    const xcb_window_t gone = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, gone, x.root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    setProperty(x, gone, "WM_NAME", XCB_ATOM_STRING, 8, 4, "Gone");
    xcb_destroy_window(x.get(), gone);
    std::vector<xcb_window_t> asked = ids;
    asked.insert(asked.begin() + 1, gone);
    const std::vector<XWindow> windows = XWindow::read(x, asked);
    std::vector<XWindow> named = XWindow::readNames(x, asked);
    ASSERT_EQ(windows.size(), ids.size());
    ASSERT_EQ(named.size(), asked.size());
    EXPECT_EQ(named[1].title, std::nullopt);
    EXPECT_EQ(named[1].windowClass, WindowClass{});
    std::erase_if(named, [&](const XWindow& window) { return window.id == gone; });

    for (std::size_t i = 0; i < ids.size(); ++i) {
        const XWindow& window = windows[i];
        EXPECT_EQ(window.id, ids[i]) << cases[i].label;
        EXPECT_EQ(window.title, cases[i].title) << cases[i].label;
        EXPECT_EQ(window.kind, cases[i].kind) << cases[i].label;
        EXPECT_EQ(named[i].title, cases[i].title) << cases[i].label;
        EXPECT_EQ(named[i].windowClass, window.windowClass) << cases[i].label;
        EXPECT_EQ(named[i].pid, window.pid) << cases[i].label;
        const auto alone = XWindow::read(x, ids[i]);
        ASSERT_TRUE(alone) << cases[i].label;
        EXPECT_EQ(factsOf(*alone), factsOf(window)) << cases[i].label;
        EXPECT_EQ(XWindow::readNames(x, std::span(&ids[i], 1)).at(0).title, cases[i].title) << cases[i].label;
        EXPECT_EQ(window.opacity, i == 0 ? half / double{UINT32_MAX} : 1) << cases[i].label;
        EXPECT_EQ(window.isMarkedShareable, i == 0) << cases[i].label;
    }
    EXPECT_EQ(windows[1].windowClass, (WindowClass{"read", "Reading"}));
    EXPECT_EQ(windows[0].windowClass, WindowClass{});
    EXPECT_GT(windows[0].pid, 0);

    // The stack finds each client once, in the frame that the window manager gave it.
    const auto stack = XWindow::stack(x);
    ASSERT_TRUE(stack);
    for (const xcb_window_t id : ids) {
        EXPECT_EQ(std::ranges::count(*stack, id, &XWindow::id), 1);
    }
}

// Waiting for the server's intake gathers its replies on a local socket. Over TCP each wait would cost a round trip,
// and under our own grab it would freeze the desktop for longer, so neither waits; what is read stays the same.
TEST(WindowReading, PacesOnlyALocalConnectionOutsideItsOwnGrab) {
    Desktop desktop;
    const TcpDisplay remote(desktop.environment.at("DISPLAY"));
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    XConnection local;
    ASSERT_TRUE(local.isOpen());
    setenv("DISPLAY", remote.name().c_str(), true);
    XConnection overTcp;
    ASSERT_TRUE(overTcp.isOpen());

    EXPECT_TRUE(local.paces());
    EXPECT_FALSE(overTcp.paces());
    {
        const XServerGrab grab(local);
        EXPECT_FALSE(local.paces());
    }
    EXPECT_TRUE(local.paces());

    // Enough windows for several rounds of requests.
    std::vector<xcb_window_t> ids;
    for (int i = 0; i < 200; ++i) {
        ids.push_back(makeWindow(local, {.label = "many", .name = "Window " + std::to_string(i)}, local.root()));
    }
    ASSERT_TRUE(eventually([&] {
        const std::vector<XWindow> shown = XWindow::read(local, ids);
        return shown.size() == ids.size() && std::ranges::all_of(shown, &XWindow::isManaged);
    }));
    const std::vector<XWindow> near = XWindow::read(local, ids);
    const std::vector<XWindow> far = XWindow::read(overTcp, ids);
    ASSERT_EQ(far.size(), near.size());
    for (std::size_t i = 0; i < near.size(); ++i) EXPECT_EQ(factsOf(far[i]), factsOf(near[i])) << i;
}

} // namespace
} // namespace tolvi::test
