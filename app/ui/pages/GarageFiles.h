// The garage's setup files page: the list of the player's saved setups in every track folder
// (with the car's default setup first), the notes of the one selected, the track and car
// filters, the save name, the buttons that load the default or a saved setup, save (an existing
// file only after the overwrite confirmation), delete and mark the favourite that the car loads
// by itself at that track, and the two texts naming the setup in use.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/Options_InputBox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class OptionsScreens;

constexpr int32_t kGarageFileListKind = 49;
constexpr int32_t kGarageNotesDisplayKind = 50;
constexpr int32_t kGarageSaveFileKind = 491;
constexpr const char* kGarageOverwritePage = "GARAGE_SAVE_FILE_OVERWRITE_CONFIRMATION";
constexpr const char* kGarageDeletePage = "GARAGE DELETE CONFIRMATION";

// The save name: 25 characters and the terminator, shared by the save input and the buttons.
constexpr size_t kGarageSaveNameSize = 26;
extern char gGarageSaveName[kGarageSaveNameSize];

class Options_GarageFileList : public Options_SelectBox
{
public:
    static constexpr const char* kFonts[3] = {"FT_SYMBOL_FAVORITE", "FT_MAIN_MENU_SMALL",
                                              "FT_MAIN_MENU_SMALL_GREY"};

    // The rows again: the default setup, then every readable track folder's files that pass the
    // filters; the selected place is kept.
    virtual void Rebuild();
    void OnPageEnter() override { Rebuild(); }
    // The notes of the row chosen.
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;
    // A file row (not the default row) is selected.
    bool HasFileSelected() const;

    // Exact folder name (one track folder) or empty, and the exact "Car" of a file or empty.
    std::string mCarFilter;
    std::string mTrackFilter;
    int32_t mLeadingRows = 1;
};

// The selected setup's notes, or "DEFAULT SETUP" for the default row.
class Options_GarageNotesDisplay : public Options_SelectBox
{
public:
    void ShowNotes();
};

// The setup file that a deletion confirmed on the delete confirmation page removes when a file
// was dropped on the delete button; empty for the file list's selected one.
extern std::string gGarageDeletePending;

// The unique list and notes of the manager; an assertion and null without them.
Options_GarageFileList* GetGarageFileList(OptionsScreens* menus);
Options_GarageNotesDisplay* GetGarageNotesDisplay(OptionsScreens* menus);

// Whether a file is at the setup path (a data path, any letter case).
bool SetupFileExists(const char* path);

// The path the garage saves the save name to: in the current track's folder; false (reported)
// when it cannot be built.
bool MakeGarageSavePath(char* out, size_t size);

// "SHOW ALL" and each track (its short name) of the track list: the chosen track's folder
// becomes the list's track filter.
class Options_GarageTrackFilterSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_GarageTrackFilterSpinBox() : Options_VarSpinBox(0, false, 0) {}
    void UpdateLayout() override;
    void Step(bool increase) override;

    int32_t mValue = 0;
    // The track folder of each choice after "SHOW ALL".
    std::vector<std::string> mFolders;
};

// "SHOW ALL" and each car of the vehicle list once: the chosen car becomes the list's car
// filter.
class Options_GarageCarFilterSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_GarageCarFilterSpinBox() : Options_VarSpinBox(0, true, 0) {}
    void UpdateLayout() override;
    void Step(bool increase) override;
    void OnPageEnter() override;

    int32_t mValue = 0;

private:
    void ApplyFilter();
};

// The save name's input: at most 25 characters no wider than 17 letters W; editing starts
// with the caret after the text.
class Options_GarageSaveFileInput : public Options_InputBox
{
public:
    static constexpr const char* kWidthSample = "WWWWWWWWWWWWWWWWW";
    Options_GarageSaveFileInput();
    void UpdateLayout() override;
};

class Options_GarageLoadDefaultButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

class Options_GarageLoadSetupButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageLoadSetupButton(bool online) : mOnline(online) {}
    int32_t PreRelease() override;
    int32_t OnUpdate() override;
    // A setup file dragged from a file list is loaded.
    int32_t AcceptsDrop(const char* name) override;
    bool OnDrop(const char* name, void* data, int32_t value) override;

    // The exchange page's: the file selected in its local file list.
    bool mOnline;
};

// An existing file goes to the overwrite confirmation (its read-only state untouched until the
// overwrite is confirmed); a new one is written.
class Options_GarageSaveSetupButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
    int32_t OnUpdate() override;
};

class Options_GarageSaveConfirmButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageSaveConfirmButton(bool online) : mOnline(online) {}
    int32_t PreRelease() override;

    // The exchange page's: uploads the file selected in its local file list over the
    // exchange's copy.
    bool mOnline;
};

class Options_GarageToDeleteSetupButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageToDeleteSetupButton(bool online) : mOnline(online) {}
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
    // The garage page's takes a setup file dragged from a file list to the delete
    // confirmation.
    int32_t AcceptsDrop(const char* name) override;
    bool OnDrop(const char* name, void* data, int32_t value) override;

    // The exchange page's: asks whether the selected remote file may be removed.
    bool mOnline;
};

class Options_GarageDeleteSetupButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageDeleteSetupButton(bool online) : mOnline(online) {}
    int32_t PreRelease() override;

    // The exchange page's: removes the selected remote file from the exchange.
    bool mOnline;
};

class Options_GarageFavouriteButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_GarageFavouriteButton(bool online) : mOnline(online) {}
    int32_t PreRelease() override;
    int32_t OnUpdate() override;
    // A setup file dragged from a file list becomes the favourite, or stops being it.
    int32_t AcceptsDrop(const char* name) override;
    bool OnDrop(const char* name, void* data, int32_t value) override;

    // The exchange page's: the file selected in its local file list.
    bool mOnline;
};

// The file name of the setup in use, "DEFAULT" for the car's default setup.
class Options_FavouriteSetupText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_FavouriteSetupText() : Options_Text(1, -1) {}
    void Update() override;
};

// The setup in use below the setup root, "*" while it has unsaved changes.
class Options_CurrentSetupText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_CurrentSetupText() : Options_Text(1, -1) {}
    void Update() override;
};

} // namespace qorv
