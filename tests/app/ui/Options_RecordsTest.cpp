// The UI manager's records: a timed message ages out, copies itself and clears; a menu sound
// entry gives up its sound; an archive entry starts empty; and pasted text comes from the
// clipboard, cut to the paste's limit, or is none while the clipboard is held elsewhere.
#include "app/ui/Options_ArchiveEntry.h"
#include "app/ui/Options_ClipboardText.h"
#include "app/ui/Options_TimedText.h"
#include "app/ui/Options_UISound.h"

#include "app/audio/StreamFileEntry.h"
#include "app/audio/TonkSystem.h"
#include "platform/AudioRecorder.h"
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Each test drives one small record, or the clipboard function, through its whole life and checks
// what is left at the end. The timed text stands alone, while the sound test needs a started audio
// system and the clipboard test swaps the process-wide clipboard for one in memory. Both of those
// undo their setup in their last steps.
TEST(OptionsRecordsTest, ATimedTextAgesOutAndCopiesItself)
{
    Options_TimedText line;
    EXPECT_FALSE(line.IsActive());
    line.Set("Lap record", 2.0f);
    // Four steps of 0.5 use up 2.0 exactly, as halves carry no rounding error, so the remainder
    // can be compared with zero. At zero the text is already inactive.
    for (int32_t step = 0; step < 4; ++step)
    {
        EXPECT_TRUE(line.IsActive()) << step;
        line.Age(0.5f);
    }
    EXPECT_FALSE(line.IsActive());
    EXPECT_EQ(line.GetRemaining(), 0.0f);
    line.Age(0.5f);
    // Ageing does not stop at zero, so code must test IsActive and not compare the remainder with
    // 0.
    EXPECT_EQ(line.GetRemaining(), -0.5f);

    Options_TimedText copy;
    line.Set("Best lap", 1.5f);
    EXPECT_EQ(copy.Assign(line), 0);
    EXPECT_STREQ(copy.GetText(), "Best lap");
    EXPECT_EQ(copy.GetRemaining(), 1.5f);
    // Copying onto itself is refused with -1 and must leave the text intact.
    EXPECT_EQ(copy.Assign(copy), -1);
    EXPECT_STREQ(copy.GetText(), "Best lap");
    Options_TimedText empty;
    EXPECT_EQ(copy.Assign(empty), 0);
    EXPECT_STREQ(copy.GetText(), "");
    line.Clear();
    EXPECT_STREQ(line.GetText(), "");
    EXPECT_FALSE(line.IsActive());
}

TEST(OptionsRecordsTest, ASoundEntryDeletesItsSoundAndForgetsItsName)
{
    TonkSystem system;
    // Both settings go in ahead of Startup, so the system starts on the recorder and without its
    // stream thread.
    system.SetStreamThread(false);
    system.UseOutput(std::make_unique<AudioRecorder>());
    ASSERT_EQ(system.Startup(nullptr), 0);
    Options_UISound entry;
    std::strcpy(entry.mName, "Click.wav");
    const StreamFileEntry file("Missing.wav");
    entry.mSound = system.CreateSound(&file, 0, 0);
    ASSERT_NE(entry.mSound, nullptr);
    EXPECT_EQ(system.CountSounds(), 1);
    entry.Release();
    EXPECT_EQ(entry.mSound, nullptr);
    EXPECT_EQ(system.CountSounds(), 0);
    // The whole array is checked, since a terminator in front alone would leave the rest of the
    // old name behind.
    for (const char c : entry.mName)
        EXPECT_EQ(c, '\0');
    // A second Release finds a null sound and has nothing to delete.
    entry.Release();
    system.Shutdown();

    const Options_ArchiveEntry none;
    EXPECT_STREQ(none.mName.c_str(), "");
    EXPECT_EQ(none.mArchive, nullptr);
}

TEST(OptionsRecordsTest, PastedTextComesFromTheClipboardCutToItsLimit)
{
    platform::MemoryClipboard clipboard;
    // The replacement is a local object, so the previous clipboard is kept and put back before
    // this one goes out of scope.
    platform::Clipboard* previous = platform::SetClipboard(&clipboard);
    EXPECT_EQ(Options_GetClipboardText(), nullptr);
    clipboard.SetText("Jo Driver");
    ASSERT_NE(Options_GetClipboardText(), nullptr);
    EXPECT_STREQ(Options_GetClipboardText(), "Jo Driver");
    const std::string longText(5000, 'x');
    clipboard.SetText(longText);
    const char* pasted = Options_GetClipboardText();
    ASSERT_NE(pasted, nullptr);
    // The limit counts the terminator, hence one character less than the size.
    EXPECT_EQ(std::strlen(pasted), static_cast<size_t>(kClipboardTextSize - 1));
    clipboard.SetBusy(true);
    EXPECT_EQ(Options_GetClipboardText(), nullptr);
    platform::SetClipboard(previous);
}

} // namespace
} // namespace qorv
