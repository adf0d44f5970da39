#pragma once

#include "Support/Desktop.h"
#include "Support/LoginMatrix.h"

namespace tolvi::test {

/// A page that fills its window with one colour, in a file of the sandbox. Two pages may share a title when their
/// files are named apart.
std::string colourPage(const Sandbox& sandbox, const std::string& title, const std::string& colour,
                       const std::string& file = {});

/// A page of a line, a text area and a password field ("text", "area", "password", also their accessible names), one
/// under the other, which puts their texts and the focused one's name in its title. A field that takes the focus puts
/// its caret at its end.
std::string fieldsPage(const Sandbox& sandbox);
/// A field's text, or the focused one's name ("focus"), from the title of that page's window.
std::string fieldOfPage(const Desktop& desktop, const std::string& window, const std::string& field);

/// One of Debian's browsers on a desktop, started as a person starts it: a fresh profile in the sandbox, no network but
/// the loopback, and no flag for accessibility. It runs until the sandbox ends.
class Browser {
public:
    enum class Kind { chromium, firefox };

    /// Returns once the window of `page` shows. A page of `colourPage` needs no title. The browser speaks `language`
    /// (as "ru" or "zh-CN"), whose language pack Debian ships, or English. Chromium is on the accessibility bus only if
    /// the desktop's accessibility is on when it starts, and shows its pages there only once something asks.
    Browser(Desktop& desktop, Kind kind, const std::string& page, bool isPrivate, const std::string& geometry,
            const std::string& title = {}, const std::string& language = {});

    /// Another window of the same browser, which the running process opens. Returns once it shows, or once a window
    /// with that `title` shows, which may be another.
    std::string openWindow(const std::string& page, bool isPrivate, const std::string& geometry,
                           const std::string& title = {});
    /// All that show the page with that title.
    std::vector<std::string> windows(const std::string& title) const;
    /// A private window opened as a user does, from a window of the browser with its keys, and led to the page.
    std::string openPrivateWindowByKeys(const std::string& from, const std::string& page);
    /// The same window as it first shows, before it is led anywhere: Firefox's page of a new private window.
    std::string openPrivateWindowByKeys(const std::string& from);
    /// Quits as a user does, and starts again on `page`. Returns once its window shows.
    void restart(const std::string& page, const std::string& geometry);
    /// The X window that shows the page with that title.
    std::string window(const std::string& title) const;

private:
    Words command(const std::string& page, bool isPrivate, const std::string& geometry) const;
    std::string awaitWindow(const std::string& page, const std::string& title, Program& starting);
    std::string awaitWindow(const std::string& title);
    /// Of a title that matches the extended regular expression.
    std::string awaitMatching(const std::string& pattern);
    std::string matching(const std::string& pattern) const;

    Desktop& desktop_;
    Kind kind_;
    Path profile_;
    std::string language_;
    Program* first_ = nullptr;
};

/// The rows of the login matrix for Chromium and Firefox: a page of `fieldsPage`, each field reached with the keys.
std::vector<LoginRow> browserLoginRows();

} // namespace tolvi::test
