/*
 * Shows the vehicle classes as rows with ticks and lets the player change which classes the car
 * list admits. A left click toggles a class and a right click selects one; both then reapply the
 * game database and settle the player's car again. gVehPreFilter holds the class mask, from which
 * the toggle builds the filter text for gFilteredVehList, and the ticks are copied from that mask
 * on each update. Rows stand in class order, so a row's index serves as its class number.
 */
#include "app/ui/pages/Options_FieldSelectBox.h"

#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/player/VehicleClasses.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/pages/VehicleChoice.h"
#include "app/ui/pages/VehicleClassChoice.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace qorv
{

namespace
{

constexpr size_t kClassFilterSize = 1024;

// The player's car again from the filtered list, or the list's first car when the classes no
// longer admit it ("Profile Vehicle File", the player's own choice, stays); an endurance event's
// race-weekend grid follows the cars the classes leave the AI. Nothing when no car is admitted.
void KeepCar()
{
    const VehData* current = gVehMan.GetCurrentVehicle();
    gFilteredVehList.SelectByFile(current != nullptr ? current->mFilePath.c_str() : nullptr);
    if (gFilteredVehList.Count() == 0)
        return;
    ChoosePlayerVehicle(gVehMan.GetVehicle(gFilteredVehList.GetCurrentIndex()), true);
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
        gPlrFile.GAMEOPT_opponents[SETTING_RACE].Set(gPlrFile.GetMaxAIOpponents());
}

// The game database in force applied again: its "Game Filter" takes the classes, and the filtered
// list the database's filter.
void ReapplyGameDatabase()
{
    // Copied before the call, so SetGDB is not handed the option's own text while it may be
    // changing that option.
    const std::string gdb = gPlrFile.GAMEOPT_gdb.Get().c_str();
    gPlrFile.SetGDB(gdb.c_str());
}

} // namespace

// An unmarked row gets font 1 in state 0 and font 2 in state 2, and a mark turns both into 3.
// States 3 and 4 give 3 either way, and any other state gives 2 even for a marked row.
int32_t Options_ClassRow::FontFor(int32_t displayState, bool marked)
{
    switch (displayState)
    {
    case 0:
        return marked ? 3 : 1;
    case 2:
        return marked ? 3 : 2;
    case 3:
    case 4:
        return 3;
    default:
        return 2;
    }
}

const char* Options_ClassRow::FontName() const
{
    if (mOwner == nullptr)
        return nullptr;
    switch (FontFor(mDisplayState, mMarked != 0))
    {
    case 1:
        return mOwner->GetFontName();
    case 2:
        return mOwner->GetFontName2();
    default:
        return mOwner->GetFontName3();
    }
}

// The sizes are zeroed before the first test, so GetWidth and GetHeight can ignore the result when
// there is no owner or name. A true result also means that the owner and its screens exist, which
// DrawAt relies on.
bool Options_ClassRow::MeasureName(int32_t* width, int32_t* height) const
{
    *width = 0;
    *height = 0;
    if (mOwner == nullptr || mOwner->mParentOptionsScreens == nullptr || mClassName.c_str()[0] == '\0')
        return false;
    return mOwner->mParentOptionsScreens->GetTextExtent(FontName(), mClassName.c_str(), width, height);
}

int32_t Options_ClassRow::PictureWidth() const
{
    const Options_PictureFrames* picture =
        mOwner != nullptr ? mOwner->GetFrameElement(Options_FieldSelectBox::kCheckPicture) : nullptr;
    return picture != nullptr ? picture->GetWidth() : 0;
}

int32_t Options_ClassRow::PictureHeight() const
{
    const Options_PictureFrames* picture =
        mOwner != nullptr ? mOwner->GetFrameElement(Options_FieldSelectBox::kCheckPicture) : nullptr;
    return picture != nullptr ? picture->GetHeight() : 0;
}

int32_t Options_ClassRow::GetWidth() const
{
    // A row takes the list's width, so the rows stand one under the other.
    if (mOwner != nullptr && mOwner->mPointX[5] > mOwner->mPointX[4])
        return mOwner->mPointX[5] - mOwner->mPointX[4];
    int32_t width = 0;
    int32_t height = 0;
    MeasureName(&width, &height);
    // Used while the owner's layout gives no width: a picture 16 wide and a name 80 wide make 96
    // plus kTextGap, unless mWidth is larger.
    return std::max(mWidth, PictureWidth() + kTextGap + width);
}

int32_t Options_ClassRow::GetHeight() const
{
    int32_t width = 0;
    int32_t height = 0;
    MeasureName(&width, &height);
    return std::max({mHeight, PictureHeight(), height});
}

void Options_ClassRow::DrawAt(int32_t x, int32_t y)
{
    if (mOwner == nullptr || mClassName.c_str()[0] == '\0')
        return;
    // The name is placed after the picture's width whether or not the tick is drawn, so ticked and
    // unticked names line up.
    if (mChecked != 0)
        mOwner->DrawFrameElementAt(Options_FieldSelectBox::kCheckPicture, x, y, 0, 0);
    int32_t width = 0;
    int32_t height = 0;
    if (!MeasureName(&width, &height))
        return;
    const int32_t textY = y + std::max(0, (GetHeight() - height) / 2);
    mOwner->mParentOptionsScreens->DrawText(FontName(), mClassName.c_str(), x + PictureWidth() + kTextGap, textY, 0);
}

Options_Gizmo* Options_FieldSelectBox::Create(int32_t)
{
    return new (std::nothrow) Options_FieldSelectBox();
}

// Makes one row for each class, in class order. The database name is noted first, so Update can
// tell when the rows belong to another database. If memory runs out, the rows made so far stay.
void Options_FieldSelectBox::Rebuild()
{
    mShownGDB = gPlrFile.GAMEOPT_gdb.Get().c_str();
    ClearElements();
    for (int32_t n = 0; n < gVehPreFilter.NumClasses(); ++n)
    {
        auto* row = new (std::nothrow) Options_ClassRow();
        if (row == nullptr)
            break;
        const char* name = gVehPreFilter.GetClassName(n);
        // A class without a name still gets a row, which draws nothing, because leaving it out
        // would shift later rows away from their class numbers.
        row->mClassName = name != nullptr ? name : "";
        row->mChecked = gVehPreFilter.IsClassAllowed(n) ? 1 : 0;
        AddElement(row, false);
    }
    RecalcLayout();
}

void Options_FieldSelectBox::Reset()
{
    mPointerRow = -1;
    mScrollPos = 0;
}

void Options_FieldSelectBox::UpdateLayout()
{
    Options_LiveRowScrollBox::UpdateLayout();
    // Set after the base layout, so it overrides any mode chosen there.
    mScrollMode = 1;
}

void Options_FieldSelectBox::OnPageEnter()
{
    Options_LiveRowScrollBox::OnPageEnter();
    Reset();
    Rebuild();
}

void Options_FieldSelectBox::Update()
{
    Options_LiveRowScrollBox::Update();
    // The classes can differ between databases, so a new name means new rows, with the old pointer
    // row and scroll position dropped first.
    if (std::strcmp(gPlrFile.GAMEOPT_gdb.Get().c_str(), mShownGDB.c_str()) != 0)
    {
        Reset();
        Rebuild();
    }
    // A class button of the same page changes the classes too: the ticks follow them.
    for (int32_t n = 0; n < GetElementCount(); ++n)
        if (auto* row = dynamic_cast<Options_ClassRow*>(GetElement(n)))
            row->mChecked = gVehPreFilter.IsClassAllowed(n) ? 1 : 0;
}

Options_ClassRow* Options_FieldSelectBox::RowUnderPointerOrNone()
{
    // Kept for the callers, which use it as the class number once the cast has shown that a class
    // row is there.
    mPointerRow = RowUnderPointer();
    return dynamic_cast<Options_ClassRow*>(GetElement(mPointerRow));
}

// Flips the class under the pointer and keeps the change only if the car list still admits a car.
// If the last class with cars is unticked, SetFilter gives 0, and the mask and the filter text are
// both put back. The result is true only when cars are admitted and the mask differs at the end.
bool Options_FieldSelectBox::ToggleRowUnderPointer()
{
    Options_ClassRow* row = RowUnderPointerOrNone();
    if (row == nullptr)
        return false;
    const int32_t n = mPointerRow;
    const uint32_t oldMask = gVehPreFilter.GetMask();
    const std::string oldFilter = gFilteredVehList.GetFilterText();
    gVehPreFilter.SetClassAllowed(n, !gVehPreFilter.IsClassAllowed(n));
    char filter[kClassFilterSize];
    gVehPreFilter.BuildFilterText(filter, sizeof(filter));
    gFilteredVehList.Clear();
    const bool admitsCars = gFilteredVehList.SetFilter(filter) > 0;
    if (!admitsCars)
    {
        // Classes without cars would leave the player nothing to drive: the change is undone.
        gVehPreFilter.RestoreMask(oldMask);
        gFilteredVehList.Clear();
        gFilteredVehList.SetFilter(oldFilter.c_str());
    }
    // Read back from the filter, since the change may have been undone above.
    row->mChecked = gVehPreFilter.IsClassAllowed(n) ? 1 : 0;
    RecalcLayout();
    // Needed after an undone change too, because the car list was cleared and filled again. The
    // database goes first, as it can change the list that KeepCar searches.
    ReapplyGameDatabase();
    KeepCar();
    return admitsCars && gVehPreFilter.GetMask() != oldMask;
}

void Options_FieldSelectBox::SelectRowUnderPointer()
{
    if (RowUnderPointerOrNone() == nullptr)
        return;
    SelectVehicleClass(mPointerRow);
    // Reset is left out, unlike on a change of database: the classes are the same, so the list is
    // not sent back to its top.
    Rebuild();
    ReapplyGameDatabase();
    KeepCar();
}

int32_t Options_FieldSelectBox::OnClick()
{
    const int32_t result = Options_LiveRowScrollBox::OnClick();
    if (mParentOptionsScreens == nullptr)
        return result;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    // Only a press strictly between the two points toggles: with point 4 at 100 and point 0 at
    // 320, x 101 counts and x 100 does not. Other presses get the base handling alone.
    if (x > GetPointX(4) && x < GetPointX(0))
        ToggleRowUnderPointer();
    return result;
}

int32_t Options_FieldSelectBox::OnRightClick()
{
    // The qualified call runs the base click only. Calling this class's own OnClick would toggle
    // the row before selecting it.
    Options_LiveRowScrollBox::OnClick();
    SelectRowUnderPointer();
    return 0;
}

} // namespace qorv
