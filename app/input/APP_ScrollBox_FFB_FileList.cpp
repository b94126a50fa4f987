/*
 * Fills a select box with built-in controller kinds followed by the profile files found on disk,
 * and applies the chosen row to the player profile. A refill runs on page refresh and then on a
 * timer, so files added meanwhile turn up. Box rows and mPaths are built side by side, and a
 * choice relies on that match to get from row to file.
 */
#include "app/input/APP_ScrollBox_FFB_FileList.h"

#include "app/input/ForceFeedbackProfile.h"
#include "app/input/InputRestart.h"
#include "app/player/PlayerFile.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileSafeName.h"

#include <cstring>

namespace qorv
{

namespace
{

// Type t must stand at row 3 - t, as OnRowChosen looks it up: type 1 is row 2, "Wheel". Reordering
// the rows breaks that.
constexpr const char* kFfbBuiltInRows[APP_ScrollBox_FFB_FileList::kBuiltInRows] = {"Rumble Pad", "Joystick",
                                                                                    "Wheel", " "};

} // namespace

void APP_ScrollBox_FFB_FileList::OnFrame(float frameTime)
{
    mTimer -= frameTime;
    if (mTimer <= 0.0f)
    {
        Refill();
        mTimer = kRefillInterval;
    }
}

void APP_ScrollBox_FFB_FileList::Refill()
{
    mBox.RemoveAllItems();
    mPaths.clear();
    for (const char* row : kFfbBuiltInRows)
        mBox.AddItem(row);
    FileFinder finder;
    finder.Scan("*.ffp", true, ForceFeedbackProfile::Folder());
    finder.Sort(FILEFINDER_SORT_NAME);
    for (bool more = finder.First(); more; more = finder.Next())
    {
        // Room for the longest name, its terminator and the four characters of ".ffp", which is
        // cut off below.
        char name[ForceFeedbackProfile::kMaxNameLength + 1 + 4];
        if (!DecodeFileSafeName(finder.GetFileNamePart(), name, sizeof(name)))
            continue;
        if (char* dot = std::strrchr(name, '.'))
            *dot = '\0';
        // Skipped before either list grows, so row kBuiltInRows + i still belongs to mPaths[i].
        if (name[0] == '\0' || std::strlen(name) > ForceFeedbackProfile::kMaxNameLength)
            continue;
        mBox.AddItem(name);
        // The row loads the file where it was found, in a subfolder too.
        mPaths.emplace_back(finder.GetPath());
    }
    mBox.SelectItemByText(gPlrFile.FFB_device_name.Get().c_str());
}

void APP_ScrollBox_FFB_FileList::OnRowChosen()
{
    const int32_t row = mBox.GetSelectedIndex();
    const char* text = mBox.GetSelectedText();
    if (row < 0 || text == nullptr || text[0] == '\0')
        return;
    if (row < kBuiltInRows)
    {
        for (int32_t type = FFB_DEVICE_WHEEL; type <= FFB_DEVICE_RUMBLE_PAD; ++type)
        {
            if (std::strcmp(text, kFfbBuiltInRows[kBuiltInRows - 1 - type]) == 0)
            {
                gPlrFile.FFB_device_type.Set(type);
                gPlrFile.FFB_device_name.Set(text);
                gPlrFile.ApplyFFBDefaults();
            }
        }
        return;
    }
    // Row 6, for example, is the third profile, index 2.
    const size_t index = static_cast<size_t>(row - kBuiltInRows);
    if (index >= mPaths.size())
        return;
    ForceFeedbackProfile profile;
    // Loaded before anything is set, so a file that fails to load leaves the player's options as
    // they were.
    if (!profile.LoadFile(mPaths[index]))
        return;
    gPlrFile.FFB_device_name.Set(text);
    gPlrFile.FFB_device_type.Set(FFB_DEVICE_CUSTOM);
    profile.ApplyTo(gPlrFile);
    RestartInputIfInMenus();
}

void APP_ScrollBox_FFB_FileList::HandleMouse(int32_t x, int32_t y)
{
    if ((x <= mBox.GetLeft() || x > mBox.GetRight()) && mBox.AreRowsSelectable())
        mBox.SetSelectedIndex(mBox.GetRowAtY(y));
    mBox.HandleMouse(x, y);
}

} // namespace qorv
