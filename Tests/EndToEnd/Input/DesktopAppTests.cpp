#include "Support/DesktopApps.h"
#include "Support/StreamClient.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

InputRecord key(std::uint16_t usage, InputPhase phase) {
    return {.kind = InputKind::key, .phase = phase, .a = static_cast<std::int16_t>(usage)};
}

/// Input is applied in order and a plain move always passes, so once the pointer is there all before it was applied.
void awaitApplied(Desktop& desktop, StreamClient& stream) {
    stream.input({{.kind = InputKind::pointer, .phase = InputPhase::move, .u = 1024, .v = 1024}});
    ASSERT_TRUE(eventually([&] { return desktop.output({"xdotool", "getmouselocation"}).starts_with("x:20 y:12 "); }));
}

std::string clipboard(const Desktop& desktop) {
    return desktop.run({"xclip", "-o", "-selection", "clipboard"}).output;
}

TEST(KeePassXC, TakesNoTextAndNoKeysIntoItsMasterPassword) {
    Desktop desktop;
    KeePassXC vault(desktop, false);
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"abcd","enter":true})"}),
              (Result{4, "", "password field focused\n"}));

    StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
    EXPECT_EQ(log.nextMessage("helper.secure")["on"], true);
    EXPECT_EQ(log.verdictOf(InputRecord::text("a", 0)[0])["refused"], "secure");
    EXPECT_EQ(log.verdictOf(key(0x04, InputPhase::down))["refused"], "secure");

    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5", "--cursor", "0"});
    std::vector<InputRecord> typing = InputRecord::text(std::string(KeePassXC::masterPassword), 0);
    typing.insert(typing.end(), {key(0x28, InputPhase::down), key(0x28, InputPhase::up)});
    stream.input(typing);
    awaitApplied(desktop, stream);
    EXPECT_TRUE(vault.isLocked());
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"abcd"})"}).status, 4) << "the field still has the focus";
}

// Command-C arrives as Control-C, which copies the password of the chosen entry.
TEST(KeePassXC, KeepsItsPasswordsFromThePhonesShortcuts) {
    Desktop desktop;
    KeePassXC vault(desktop, true);
    desktop.output({"xclip", "-selection", "clipboard"}, "before");
    ASSERT_EQ(clipboard(desktop), "before");

    const std::vector<InputRecord> copy{key(0xE3, InputPhase::down), key(0x06, InputPhase::down),
                                        key(0x06, InputPhase::up), key(0xE3, InputPhase::up)};
    StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
    EXPECT_EQ(log.nextMessage("helper.secure")["on"], false);
    // Under load the app may not answer in time: a focus that is not known keeps the keys out, as a password field
    // does, and is asked again with the next batch. The press and its release go in one, judged on one answer.
    Json press;
    Json release;
    ASSERT_TRUE(eventually([&] {
        log.input({copy[1], copy[2]});
        press = log.nextMessage("helper.input");
        release = log.nextMessage("helper.input");
        return press["refused"] != "secure";
    })) << "the focus never came to be known";
    EXPECT_EQ(press["refused"], "protected");
    EXPECT_FALSE(release.has("refused")) << "a release passes: " << release.text();

    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5", "--cursor", "0"});
    stream.input(copy);
    awaitApplied(desktop, stream);
    EXPECT_EQ(clipboard(desktop), "before");
    EXPECT_THAT(desktop.keysDown(), testing::IsEmpty());

    // The user's own keys do copy it.
    desktop.output({"xdotool", "key", "ctrl+c"});
    EXPECT_TRUE(eventually([&] { return clipboard(desktop) == KeePassXC::entryPassword; })) << clipboard(desktop);
}

// KWrite drops an emoji that comes as a key, so it goes in at the caret, and what follows must land after it: an emoji
// starts a text, splits it and comes before a line end, and the stream's text follows. Words are not repeated, since
// the editor would offer to complete them.
TEST(KWrite, TakesExactlyTheTextTypedOnAnyLayout) {
    const std::pair<const char*, std::string> cases[] = {
        {"us", "😀Grüße, Zoë: café ñ €5 @home ☺ 日本語 한국어 👍🏽 ä🎉\n"},
        {"de", "Straße naïve façade ¿qué? ~tilde {braces} [x] \\ | ♞ 中文字 𝄞ß👨‍👩‍👧\n"},
    };
    for (const auto& [layout, text] : cases) {
        Desktop desktop;
        desktop.output({"setxkbmap", layout});
        TextEditor editor(desktop, "kwrite");
        EXPECT_EQ(desktop.helper({"type-text", Json::object({{"text", text}}).text()}), Result{}) << layout;
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5", "--cursor", "0"});
        stream.input(InputRecord::text("🙂 ok😀", 0));
        awaitApplied(desktop, stream);
        EXPECT_EQ(editor.saved(), text + "🙂 ok😀\n") << layout << ": saving ends the last line";

        // As typing does, an emoji takes the selection's place.
        desktop.output({"xdotool", "key", "shift+Home"});
        EXPECT_EQ(desktop.helper({"type-text", R"({"text":"🌍"})"}), Result{}) << layout;
        EXPECT_EQ(editor.saved(), text + "🌍\n") << layout;
    }
}

// GTK 3, GTK 4 and LibreOffice take emoji as keys, on the spare key codes; only Qt's text areas get them at the caret.
// GTK 4 marks its focused text view visible but not showing, and LibreOffice answers for its document itself.
TEST(TextEditors, TakeExactlyTheTextTypedWithEmojiAsKeys) {
    const std::string text = "😀 naïve 👍🏽 日本 👨‍👩‍👧\n";
    // LibreOffice holds back keys that come while more are queued, for some 20 ms, and takes in at once an emoji, which
    // the toolkit hands it as a string: keys typed just before an emoji, as the joiners of a joined one, can land after
    // it. So that sequence is left out of its row.
    const std::pair<const char*, std::string> editors[] = {
        {"mousepad", text}, {"gnome-text-editor", text}, {"libreoffice", "😀 naïve 👍🏽 日本 Grüße €\n"}};
    for (const auto& [name, typed] : editors) {
        Desktop desktop;
        TextEditor editor(desktop, name);
        // Under load LibreOffice may not answer in time, which counts as a password field, or not have put the focus
        // in its document yet; either way the text is refused whole, so it is asked again. It may also mark nothing
        // focused in a document that has the keyboard until the focus moves, so it is clicked into, as a user would.
        Result typing;
        static_cast<void>(eventually([&] {
            typing = desktop.helper({"type-text", Json::object({{"text", typed}}).text()});
            if (typing.status == 5 && std::string_view(name) == "libreoffice") editor.clickIntoText();
            return typing.status != 4 && typing.status != 5;
        }));
        EXPECT_EQ(typing, Result{}) << name;
        // GNOME's editor and LibreOffice end the file with a line end of their own.
        const bool endsLine = std::string_view(name) != "mousepad";
        EXPECT_EQ(editor.saved(), endsLine ? typed + "\n" : typed) << name;
    }
}

} // namespace
} // namespace tolvi::test
