// The spin boxes that choose among files and lists: the player profile (a drop-down of the
// profile names), the game database, the vehicle class shown in the car lists and the car
// filter of the time-trial lists. A profile changes only through SwitchToProfile (the profile
// in use saved first, the new one's game database loaded with it), a database only through
// PlayerFile::SetGDB.
#pragma once

#include "app/ui/Options_PictureSpinBox.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/Options_PlayerList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_Gizmo;
class Options_SelectBox;

// "APP_DropDownSpinbox_PlayerProfile" (199): every profile by its decoded name, ordered by the
// upper-cased file name ("A" before "b"); an arrow steps to the next or previous profile,
// wrapping, and loads it after saving the one in use. A rebuild only selects the profile in use;
// it never loads another. A press on the value opens its list (the select box its menu file
// names as its friend) with every profile, the one in use selected; choosing another row loads
// that profile the same way, and the list closes on the choice, on a second press on the value,
// on a press outside both and when the page shows. Open, the box shows visual state 5; closed by
// a press on it, 2; by a press outside, 0. While open the release, the hold, the highlight and
// its loss change nothing (the press that opened it is no arrow's, and its release must not
// take the open state away).
class Options_PlayerProfileDropDown : public Options_SpinBox
{
public:
    static constexpr int32_t kOpenState = 5;
    static constexpr int32_t kClosedByPressState = 2;
    static constexpr int32_t kClosedState = 0;

    static Options_Gizmo* Create(int32_t);
    Options_PlayerProfileDropDown() : Options_SpinBox(0, false) {}

    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    bool IsOpen() const { return mOpen; }

    // Rebuilds the list and selects the profile in use.
    void UpdateLayout() override;
    void Step(bool increase) override;
    // Every frame. Closed: the spin box's hover states, then RefreshValue. Open: a row chosen
    // in the list loads its profile and closes it, a press outside both closes it; then
    // RefreshValue.
    void Update() override;
    // Follows a profile loaded elsewhere; rebuilds while it has no entry.
    void RefreshValue() override;
    void OnPageEnter() override;
    // The profile in use is saved.
    void OnPageLeave() override;

    const std::vector<ProfileEntry>& GetEntries() const { return mEntries; }
    int32_t GetCurrentIndex() const { return mCurrent; }

private:
    // The last entry named as the profile in use becomes current; none: nothing changes.
    void SelectCurrent();
    void ShowProfileName();
    // Entry index becomes current and its profile is loaded after the one in use is saved.
    void Choose(int32_t index);
    // The friend select box; null when the page has none.
    Options_SelectBox* FindList() const;
    // Opens (visual state 5) or closes (the state given) the list; without a list it stays
    // closed.
    void SetOpen(bool open, int32_t closedState = kClosedState);

    std::vector<ProfileEntry> mEntries;
    int32_t mCurrent = -1;
    bool mOpen = false;
    bool mMouseWasDown = false;
};

// "APP_Unique_SpinBox_ProfileWithHelmet" (unique 3): every profile by its helmet picture (the
// translated "ProfileIcon.bmp" of its folder, else "ProfileIcon_DFT.bmp"), in the drop-down's
// order. A step loads the profile shown after saving the one in use; a rebuild, and a profile
// loaded elsewhere, only move the box to the profile in use.
class Options_ProfileHelmetSpinBox : public Options_PictureSpinBox
{
public:
    static constexpr int32_t kUniqueIndex = 3;
    static constexpr const char* kDefaultIcon = "ProfileIcon_DFT.bmp";

    void UpdateLayout() override;
    void OnPictureChanged(bool increase, int32_t index) override;
    void RefreshValue() override;

    const std::vector<ProfileEntry>& GetEntries() const { return mEntries; }

private:
    void SelectCurrent();

    // One entry per picture, in the pictures' order.
    std::vector<ProfileEntry> mEntries;
};

// "App_Spinbox_GDB" (792): the "SIM*.GDB" (or, for an endurance event, "24H*.GDB") of the season
// folder by their "Game Name", the profile's "GDB" current. A step makes the next database the
// profile's, the player's car kept where the new database has it; one that does not load leaves
// the old database in force and the box on it.
class Options_GameDatabaseSpinBox : public Options_SpinBox
{
public:
    struct Entry
    {
        std::string name; // "Game Name", else the file name
        std::string file;
    };

    static Options_Gizmo* Create(int32_t);
    Options_GameDatabaseSpinBox() : Options_SpinBox(0, false) {}

    void OnPageEnter() override;
    void Step(bool increase) override;

    const std::vector<Entry>& GetEntries() const { return mEntries; }
    int32_t GetCurrentIndex() const { return mCurrent; }

private:
    // The entry's database in force and the player's car from it; false when it did not load.
    bool Apply();
    void Show();

    std::vector<Entry> mEntries;
    int32_t mCurrent = 0;
};

// "App_Spinbox_Class" (752): "ALL" and the game database's "CATEGORY" values; hidden, with the
// gizmos its menu file names as its friends (its arrows), while the database has no category.
class Options_ClassSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_ClassSpinBox() : Options_SpinBox(0, false) {}

    void UpdateLayout() override;
    void OnPageEnter() override;
    void Step(bool increase) override;

    int32_t GetCurrentIndex() const { return mCurrent; }
    int32_t GetLastIndex() const { return mLast; }

private:
    void Show();

    int32_t mLast = 0;
    int32_t mCurrent = 0;
};

// "APP_SpinBoxTimeAttackFilter" (1008): "SHOW ALL" and the description of every car of the game
// database's special classes, each description once; the choice filters both time-trial lists.
class Options_TimeAttackFilterSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_TimeAttackFilterSpinBox();

    void UpdateLayout() override;
    void Step(bool increase) override;
    void OnPageEnter() override;

    int32_t mIndex = 0;

private:
    void ApplyFilter();
};

} // namespace qorv
