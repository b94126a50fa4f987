// The clipboard: a test's clipboard in memory (text, none, held by another program), SDL's
// clipboard while its video runs, and UTF-8 text turned into the game's one-byte characters.
#include "platform/Clipboard.h"
#include "platform/SdlWindowSystem.h"
#include "support/ScopedEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace platform;

TEST(Clipboard, AnInstalledClipboardAnswersWithItsTextOrNone)
{
    MemoryClipboard memory;
    Clipboard* previous = SetClipboard(&memory);
    std::string text = "kept";
    EXPECT_FALSE(GetClipboardText(&text));
    EXPECT_EQ(text, "kept");
    memory.SetText("Driver 7");
    EXPECT_TRUE(GetClipboardText(&text));
    EXPECT_EQ(text, "Driver 7");
    // Held open by another program: no text, nothing changed.
    memory.SetBusy(true);
    text = "kept";
    EXPECT_FALSE(GetClipboardText(&text));
    EXPECT_EQ(text, "kept");
    memory.SetBusy(false);
    memory.ClearText();
    EXPECT_FALSE(GetClipboardText(&text));
    EXPECT_FALSE(GetClipboardText(nullptr));
    EXPECT_EQ(SetClipboard(previous), &memory);
}

TEST(Clipboard, WithoutAWindowThereIsNoClipboardAndWithOneSdlsIsRead)
{
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    std::string text;
    {
        SdlWindowSystem windows;
        ASSERT_TRUE(windows.Usable());
        ASSERT_EQ(SDL_SetClipboardText("Caf\xC3\xA9 \xE2\x82\xAC"), 0);
        EXPECT_TRUE(GetClipboardText(&text));
        EXPECT_EQ(text, "Caf\xE9 ?");
    }
    text = "kept";
    EXPECT_FALSE(GetClipboardText(&text));
    EXPECT_EQ(text, "kept");
}

TEST(Clipboard, Utf8TextBecomesOneByteCharacters)
{
    struct Case
    {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA4\xC3\x9F", "\xE4\xDF"},
        {"a\xE2\x82\xAC" "b", "a?b"},
        {"\xF0\x9F\x98\x80!", "?!"},
        {"\xC3", "?"},
        {"\x80x", "?x"},
        {"\xC3(", "?("},
        {"\xFF\xFE", "??"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardBytesFromUtf8(c.utf8), c.bytes) << c.utf8;
}

} // namespace
