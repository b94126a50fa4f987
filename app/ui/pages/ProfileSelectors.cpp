/*
 * Fills and steps the boxes that switch the player profile, the game database, the shown vehicle
 * class and the time-trial car filter. The two profile boxes hold no copy of which profile is in
 * use: they ask gPlrFile for its name and look that name up in their entries, so a switch made
 * elsewhere is noticed in RefreshValue. A step on the drop-down, database or class box moves an
 * index through Wrapped, then applies or shows the result. The entry lists are filled on page
 * entry or layout, and the indices mean nothing until that has happened.
 */
#include "app/ui/pages/ProfileSelectors.h"

#include "app/audio/Sound.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/input/HWInput.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/player/VehicleClasses.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "app/ui/pages/VehicleChoice.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/DataNode.h"
#include "engine/util/DataTree.h"
#include "engine/util/FileFinder.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace qorv
{
namespace
{

std::string ProfileNameInUse()
{
    // The array has one place more than the longest name, for the terminator, and starts as an
    // empty string, so the result is valid text even if nothing is written to it.
    char name[PlayerFile::kMaxProfileName + 1] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    return name;
}

// index + 1 or - 1 over 0..count - 1, wrapping at both ends.
int32_t Wrapped(int32_t index, bool increase, int32_t count)
{
    // An empty list has no index to give; Step in the drop-down and in the database box test for
    // this -1 before they touch an entry.
    if (count <= 0)
        return -1;
    // With three entries, 2 goes up to 0 and 0 goes down to 2. A start of -1 (nothing current)
    // works too: up gives 0, and down gives -2, which wraps to 2.
    const int32_t next = increase ? index + 1 : index - 1;
    return next < 0 ? count - 1 : next >= count ? 0 : next;
}

} // namespace

// ---- the profile drop-down

Options_Gizmo* Options_PlayerProfileDropDown::Create(int32_t)
{
    return new (std::nothrow) Options_PlayerProfileDropDown();
}

// The old index belongs to the old list, so it is dropped before the search. If the profile in use
// has no entry it stays -1, which RefreshValue takes as the sign to scan again.
void Options_PlayerProfileDropDown::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    mEntries = ScanProfiles();
    mCurrent = -1;
    SelectCurrent();
}

void Options_PlayerProfileDropDown::SelectCurrent()
{
    const std::string name = ProfileNameInUse();
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i].name == name)
            mCurrent = static_cast<int32_t>(i);
    }
    // The name is compared once more because a search without a match leaves mCurrent from before,
    // and the text must not be refreshed on the strength of that older entry.
    if (mCurrent >= 0 && mEntries[static_cast<size_t>(mCurrent)].name == name)
        ShowProfileName();
}

void Options_PlayerProfileDropDown::ShowProfileName()
{
    SetTextIfChanged(ProfileNameInUse().c_str());
}

void Options_PlayerProfileDropDown::Step(bool increase)
{
    const int32_t next = Wrapped(mCurrent, increase, static_cast<int32_t>(mEntries.size()));
    if (next >= 0)
        Choose(next);
}

// The index must lie inside mEntries, as nothing is checked here: Step passes a wrapped index and
// Update tests the row first. With a single profile a step wraps onto the same index; the
// registered gizmos are then left alone, but SwitchToProfile still runs.
void Options_PlayerProfileDropDown::Choose(int32_t index)
{
    const bool changed = index != mCurrent;
    mCurrent = index;
    if (changed && mParentOptionsScreens != nullptr)
        mParentOptionsScreens->ReleaseRegisteredGizmos();
    SwitchToProfile(mEntries[static_cast<size_t>(mCurrent)].path);
    // The text comes from gPlrFile after the switch and not from the chosen entry, so the box
    // shows the profile that is really in force.
    ShowProfileName();
    // The music volume is a setting of the profile, so the sound system has to be given the new
    // profile's value.
    gSound.SetMusicVolume(gPlrFile.SOUND_music_volume.Get());
}

Options_SelectBox* Options_PlayerProfileDropDown::FindList() const
{
    // The cast also gives null when the name belongs to a gizmo that is no select box; the callers
    // handle a missing list and a wrong one alike.
    const char* name = GetFriendName(0);
    return mParentOptionsScreens != nullptr && name != nullptr && name[0] != '\0'
               ? dynamic_cast<Options_SelectBox*>(mParentOptionsScreens->FindGizmo(name))
               : nullptr;
}

void Options_PlayerProfileDropDown::SetOpen(bool open, int32_t closedState)
{
    mOpen = open;
    Options_SelectBox* list = FindList();
    if (list == nullptr)
        mOpen = false;
    else if (mOpen)
    {
        // The rows are built anew on each opening, in the order of mEntries. Update depends on
        // that order, because it uses the selected row directly as an entry index.
        list->RemoveAllItems();
        for (const ProfileEntry& entry : mEntries)
            list->AddRow(entry.name.c_str(), nullptr, list->GetFontName(), nullptr, false, nullptr, -1, -1,
                         -1, -1, nullptr);
        if (mCurrent >= 0)
            list->SelectItem(mCurrent + 1, true);
    }
    if (list != nullptr)
        list->SetVisible(mOpen);
    SetVisualState(mOpen ? kOpenState : closedState);
    // The press that caused the change may still be held. Counting the button as already down
    // means that only a new press, after a release, can close the list in Update.
    mMouseWasDown = true;
}

// Only a press off the arrows toggles the list, and only while the box is enabled. With the list
// open an arrow press is swallowed, so the profile cannot be stepped behind the open list; with it
// closed the arrow goes to the spin box.
int32_t Options_PlayerProfileDropDown::OnClick()
{
    if (mDisabled == 0 && WhichArrow() == SPIN_NO_ARROW)
    {
        SetOpen(!mOpen, kClosedByPressState);
        return 0;
    }
    if (mOpen)
        return 0;
    return Options_SpinBox::OnClick();
}

int32_t Options_PlayerProfileDropDown::OnRelease()
{
    return mOpen ? 0 : Options_SpinBox::OnRelease();
}

int32_t Options_PlayerProfileDropDown::OnHold()
{
    return mOpen ? 0 : Options_SpinBox::OnHold();
}

int32_t Options_PlayerProfileDropDown::OnFocus()
{
    return mOpen ? 0 : Options_SpinBox::OnFocus();
}

int32_t Options_PlayerProfileDropDown::OnLostFocus()
{
    return mOpen ? 0 : Options_SpinBox::OnLostFocus();
}

void Options_PlayerProfileDropDown::Update()
{
    if (!mOpen)
    {
        Options_SpinBox::Update();
        return;
    }
    Options_SelectBox* list = FindList();
    const int32_t row = list != nullptr ? list->GetSelectedIndex() : -1;
    // A selected row other than the current entry is taken as the player's choice. The row already
    // in use therefore loads nothing and leaves the list open.
    if (row >= 0 && static_cast<size_t>(row) < mEntries.size() && row != mCurrent)
    {
        Choose(row);
        SetOpen(false);
    }
    else if (mParentOptionsScreens != nullptr)
    {
        // A press outside the box and its list closes it.
        const bool down = gHWInput.mMouse.mButtons[0] != 0;
        int32_t x = 0;
        int32_t y = 0;
        mParentOptionsScreens->GetMousePos(&x, &y);
        // Only the change from up to down counts as a press. One on the box itself is left to
        // OnClick, which closes the list there; handling it here as well would toggle it twice.
        if (down && !mMouseWasDown && !HitTest(x, y) && (list == nullptr || !list->HitTest(x, y)))
            SetOpen(false);
        mMouseWasDown = down;
    }
    RefreshValue();
}

void Options_PlayerProfileDropDown::RefreshValue()
{
    if (mCurrent < 0 || static_cast<size_t>(mCurrent) >= mEntries.size())
    {
        UpdateLayout();
        return;
    }
    if (mEntries[static_cast<size_t>(mCurrent)].name != ProfileNameInUse())
        SelectCurrent();
}

// The entries are rebuilt before the list is closed, which also hides a list left open on an
// earlier visit. The name is shown once more at the end because SelectCurrent writes it only when
// the profile has an entry.
void Options_PlayerProfileDropDown::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    UpdateLayout();
    SetOpen(false);
    ShowProfileName();
}

void Options_PlayerProfileDropDown::OnPageLeave()
{
    Options_SpinBox::OnPageLeave();
    gPlrFile.Save();
}

// ---- the profile by its helmet

void Options_ProfileHelmetSpinBox::UpdateLayout()
{
    Options_PictureSpinBox::UpdateLayout();
    ClearPictures();
    mEntries.clear();
    // The entries are taken by reference so that they can be moved out of the temporary vector,
    // which lives until the loop ends.
    for (ProfileEntry& entry : ScanProfiles())
    {
        Options_SourceSurface* picture = nullptr;
        if (mParentOptionsScreens != nullptr)
        {
            const std::string own = PathFolder(entry.path) + gDictionary.Translate("ProfileIcon.bmp");
            picture = mParentOptionsScreens->LoadSurface(own.c_str(), false, true, true, 0, 0, 0, 0);
            if (picture == nullptr)
                picture = mParentOptionsScreens->LoadSurface(kDefaultIcon, false, true, true, 0, 0, 0, 0);
        }
        // A profile shows only by a picture: one without any cannot be stepped to here.
        if (picture != nullptr && AddPicture(picture))
            mEntries.push_back(std::move(entry));
    }
    SelectCurrent();
}

// The caption is set even when no entry matches, so a profile left out for want of a picture is
// still named under whichever picture is selected.
void Options_ProfileHelmetSpinBox::SelectCurrent()
{
    const std::string name = ProfileNameInUse();
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i].name == name)
            SetSelectedPicture(static_cast<int32_t>(i));
    }
    SetCaption1(name.c_str());
}

void Options_ProfileHelmetSpinBox::OnPictureChanged(bool, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mEntries.size())
        return;
    SwitchToProfile(mEntries[static_cast<size_t>(index)].path);
    // The name is read back after the switch, so the caption follows the profile in force and not
    // the picture stepped to.
    SetCaption1(ProfileNameInUse().c_str());
}

// Nothing happens while no valid picture is selected: unlike the drop-down, this box does not scan
// the profiles again from here.
void Options_ProfileHelmetSpinBox::RefreshValue()
{
    const int32_t selected = GetSelectedPicture();
    if (selected >= 0 && static_cast<size_t>(selected) < mEntries.size() &&
        mEntries[static_cast<size_t>(selected)].name != ProfileNameInUse())
        SelectCurrent();
}

// ---- the game database

Options_Gizmo* Options_GameDatabaseSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_GameDatabaseSpinBox();
}

void Options_GameDatabaseSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    mAutoRepeat = 0;
    mEntries.clear();
    // Index 0 stands unless the profile's database is found in the scan, so Apply below then puts
    // the first database of the sorted list in force.
    mCurrent = 0;
    const std::string folder = gConfig.GetFolder(CONFIG_SEASONDIR);
    FileFinder finder;
    finder.Scan(gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? "24H*.GDB" : "SIM*.GDB", false, folder);
    finder.Sort(FILEFINDER_SORT_NAME);
    for (bool more = finder.First(); more; more = finder.Next())
    {
        Entry entry;
        entry.file = finder.GetFileNamePart();
        DataTree tree;
        // The name is copied into the entry while the tree it was read from still exists, since
        // each round of the loop has its own tree.
        const char* name = tree.Load(finder.GetPath(), nullptr) ? tree.GetValue("Game Name") : nullptr;
        entry.name = name != nullptr && name[0] != '\0' ? name : entry.file;
        // The entry is not in the list yet, so the present size is the index it is about to get.
        if (platform::EqualsNoCase(entry.file, gPlrFile.GAMEOPT_gdb.Get().c_str()))
            mCurrent = static_cast<int32_t>(mEntries.size());
        mEntries.push_back(std::move(entry));
    }
    Apply();
    Show();
}

void Options_GameDatabaseSpinBox::Step(bool increase)
{
    const int32_t before = mCurrent;
    mCurrent = Wrapped(mCurrent, increase, static_cast<int32_t>(mEntries.size()));
    // With no database found the index goes back to 0, the value it has on page entry, and nothing
    // is applied or shown.
    if (mCurrent < 0)
    {
        mCurrent = 0;
        return;
    }
    // A database that does not load leaves the one in force, and the box shows that one.
    if (!Apply())
        mCurrent = before;
    else
        gVehPreFilter.ApplyDefaultClass();
    Show();
}

bool Options_GameDatabaseSpinBox::Apply()
{
    if (mCurrent < 0 || static_cast<size_t>(mCurrent) >= mEntries.size())
        return false;
    const std::string& file = mEntries[static_cast<size_t>(mCurrent)].file;
    gPlrFile.SetGDB(file.c_str());
    // Whether the load worked is read from the profile: if its database name is not the one just
    // asked for, ignoring case, the switch did not take place and the caller is told so.
    if (!platform::EqualsNoCase(file, gPlrFile.GAMEOPT_gdb.Get().c_str()))
        return false;
    // The car is looked up again by its file path, because list indices from the previous database
    // need not fit the new one. An empty filtered list leaves the player's car unchosen here.
    const VehData* current = gVehMan.GetCurrentVehicle();
    gFilteredVehList.SelectByFile(current != nullptr ? current->mFilePath.c_str() : nullptr);
    if (gFilteredVehList.Count() > 0)
        ChoosePlayerVehicle(gVehMan.GetVehicle(gFilteredVehList.GetCurrentIndex()), true);
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
    {
        // A database without a SceneOrder node, or with an empty one, leaves the scene stored in
        // the profile as it is.
        const DataNode* order = gGameDatabase.Find("SceneOrder");
        const DataNode* first = order != nullptr ? order->GetChild(0) : nullptr;
        if (first != nullptr && gSceneList.FindByDescription(first->GetValue()) == 0)
            gSceneList.StoreCurrentInPlayerFile(nullptr);
    }
    return true;
}

void Options_GameDatabaseSpinBox::Show()
{
    if (mCurrent >= 0 && static_cast<size_t>(mCurrent) < mEntries.size())
        SetTextIfChanged(gDictionary.Translate(mEntries[static_cast<size_t>(mCurrent)].name.c_str()));
}

// ---- the vehicle class

Options_Gizmo* Options_ClassSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_ClassSpinBox();
}

void Options_ClassSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    ClearValueTexts();
    // ALL takes index 0, so category i stands at index i + 1 and the last index equals the number
    // of categories.
    AddValueText(gDictionary.Translate("ALL"), 0);
    const DataNode* categories = gGameDatabase.Find("CATEGORY");
    const int32_t count = categories != nullptr ? categories->CountChildren() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const DataNode* child = categories->GetChild(i);
        // A missing child still adds an empty text, which keeps the later categories at their own
        // indices.
        AddValueText(child != nullptr ? child->GetValue() : "", 0);
    }
    mLast = count;
    if (const char* lists = gGameDatabase.GetValue("CategoryLists"))
    {
        // CategoryLists can only shorten the range. With five categories, "3" leaves ALL and the
        // first three reachable, while "9" or a negative number is ignored. Zero, or text that
        // does not start with a number, leaves ALL alone, and Show then hides the box.
        const int32_t limit = static_cast<int32_t>(std::strtol(lists, nullptr, 10));
        if (limit >= 0 && limit < count)
            mLast = limit;
    }
    // The choice survives a rebuild as long as its index is still in range; otherwise it returns
    // to ALL.
    if (mCurrent > mLast)
        mCurrent = 0;
}

void Options_ClassSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    UpdateLayout();
    Show();
}

void Options_ClassSpinBox::Step(bool increase)
{
    // mLast is an index and Wrapped wants a count, hence the + 1. The count is at least 1, so the
    // -1 for an empty list cannot come back.
    mCurrent = Wrapped(mCurrent, increase, mLast + 1);
    Show();
}

void Options_ClassSpinBox::Show()
{
    mCurrent = std::clamp(mCurrent, 0, mLast);
    SetTextIfChanged(GetValueText(mCurrent));
    SetVisible(mLast != 0);
    // Its arrows, the pictures its menu file names as its friends, go with it.
    for (int32_t i = 0; mParentOptionsScreens != nullptr && GetFriendName(i) != nullptr; ++i)
    {
        if (Options_Gizmo* arrow = mParentOptionsScreens->FindGizmo(GetFriendName(i)))
            arrow->SetVisible(mLast != 0);
    }
}

// ---- the time-attack car filter

Options_Gizmo* Options_TimeAttackFilterSpinBox::Create(int32_t typeIndex)
{
    auto* box = new (std::nothrow) Options_TimeAttackFilterSpinBox();
    if (box != nullptr)
        box->mAppTypeIndex = typeIndex;
    return box;
}

Options_TimeAttackFilterSpinBox::Options_TimeAttackFilterSpinBox() : Options_VarSpinBox(0, false, 0)
{
    // The base class steps the value through this pointer, and it points into the object itself: a
    // copied or moved box would go on stepping the index of the old one.
    mBoundValue = &mIndex;
}

void Options_TimeAttackFilterSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    AddValueText(gDictionary.Translate("SHOW ALL"), 0);
    // The cars of the database's special classes: the time trial's cars.
    std::vector<std::string> classes;
    if (const DataNode* special = gGameDatabase.Find("SpecialClasses"))
    {
        for (int32_t i = 0; i < special->CountChildren(); ++i)
        {
            if (const DataNode* child = special->GetChild(i))
                classes.emplace_back(child->GetName());
        }
    }
    std::vector<std::string> descriptions;
    for (int32_t v = 0; v < gVehMan.NumVehicles(); ++v)
    {
        const VehData* vehicle = gVehMan.GetVehicle(v);
        if (vehicle == nullptr)
            continue;
        // One special class found anywhere in the car's class text is enough. A database without
        // SpecialClasses gives no names, so no car passes and SHOW ALL stays the only value.
        const bool special = std::any_of(classes.begin(), classes.end(),
                                         [&](const std::string& name)
                                         { return StrIStr(vehicle->mClasses, name.c_str()) != nullptr; });
        if (special &&
            std::find(descriptions.begin(), descriptions.end(), vehicle->mDescription) == descriptions.end())
            descriptions.emplace_back(vehicle->mDescription);
    }
    for (const std::string& description : descriptions)
        AddValueText(description.c_str(), 0);
    // The texts may have changed, so the choice returns to SHOW ALL and the range is set again
    // from the new count, which is at least 1. The texts are final as added, SHOW ALL being
    // translated already, so the base must not translate them.
    mIndex = 0;
    mMin = 0;
    mStepUp = 1;
    mStepDown = 1;
    mMax = GetValueCount() - 1;
    mTranslateValues = 0;
    ShowValue();
}

// The base has to step first: ApplyFilter reads the index it has just changed.
void Options_TimeAttackFilterSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    ApplyFilter();
}

void Options_TimeAttackFilterSpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    ApplyFilter();
}

void Options_TimeAttackFilterSpinBox::ApplyFilter()
{
    // Index 0 is SHOW ALL and is passed on as null instead of its text, which would otherwise be
    // taken for a car description.
    Options_TimeTrialFileList::SetCarFilter(mIndex > 0 ? GetValueText(mIndex) : nullptr);
}

} // namespace qorv
