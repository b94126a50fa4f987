// The garage's online setup exchange: the local pane (the folders of the player's setup root,
// "Common" for the root itself, and the setup files of the folder chosen, which can be dragged
// onto a folder to copy them there or onto the load, delete and favourite buttons), the remote
// pane (the exchange's folders and files, the description of the file chosen) and the buttons
// that upload, download, rate and delete through the setup-exchange service. The description
// list serves the time-trial exchange as well.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_ValueSlider.h"

#include <cstdint>
#include <string>

namespace qorv
{

class LobbyExchangeService;
class OptionsScreens;

// The single-instance kinds of the exchange's lists.
enum SetupExchangeUnique : int32_t
{
    UNIQUE_GARAGE_FOLDER_LIST = 51,
    UNIQUE_GARAGE_FOLDER_CONTENT = 52,
    UNIQUE_GARAGE_REMOTE_FOLDER_LIST = 53,
    UNIQUE_GARAGE_REMOTE_FOLDER_CONTENT = 54,
    UNIQUE_GARAGE_ONLINE_FOLDER_LIST = 55,
    UNIQUE_GARAGE_ONLINE_FOLDER_CONTENT = 56,
    UNIQUE_GARAGE_SETUP_DESCRIPTION = 57,
    UNIQUE_TIMETRIAL_SETUP_DESCRIPTION = 61,
};

// The drag of a setup file from a file list; its data is the file's name without extension,
// with its terminator.
inline constexpr const char* kGarageSettingFileDrag = "Garage Setting File";

// The rating the rating slider sets and the rating buttons send (0 to 100).
extern int32_t gSetupRating;

// The rating (0 to 100 in whole steps) with "%d %" as its value text.
class Options_SetupRatingSlider : public Options_ValueSlider
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_SetupRatingSlider() : Options_ValueSlider(true, 0.0f, 100.0f) {}
    void* GetBoundValue() override { return &gSetupRating; }
    void UpdateValueText() override;
};

inline constexpr const char* kGarageOnlinePage = "GARAGEONLINEPAGE";
inline constexpr const char* kGarageOnlineDeletePage = "DELETE GARAGE ONLINE SETUP";
inline constexpr const char* kGarageOnlineOverwritePage = "GARAGE_SAVE_FILE_OVERWRITE_CONFIRMATION_ONLINE";
inline constexpr const char* kGarageOnlineDownloadOverwritePage =
    "GARAGE_ONLINE_DOWNLOAD_SETUP_OVERWRITE_CONFIRMATION";

// The setup root's folders: "Common" (the root itself), then each folder of the root; a setup
// file dropped on a folder is copied into it. The remote list shows the exchange's folders
// and asks the service for the one chosen.
class Options_GarageSettingsFolderList : public Options_SelectBox
{
public:
    Options_GarageSettingsFolderList(int32_t kind, bool remote) : mRemote(remote) { mTypeIndex = kind; }

    void OnPageEnter() override;
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;
    int32_t AcceptsDrop(const char* name) override;
    bool OnDrop(const char* name, void* data, int32_t value) override;
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    // A setup file dropped on the row: copied into that track folder (never into "Common").
    bool CopyInto(int32_t row, const std::string& source);

    bool mRemote;
    uint8_t mDropHover = 0;
};

// The setup files of the folder the garage file manager lists (each row keyed by its full
// path), refilled whenever the manager lists anew; or the files of the exchange's folder
// chosen (each keyed by its name on the exchange). Holding the symbol column of the selected
// row drags its file.
class Options_GarageSettingsFileList : public Options_SelectBox
{
public:
    Options_GarageSettingsFileList(int32_t kind, bool remote) : mRemote(remote), mLastCount(remote ? 0 : -1)
    {
        mTypeIndex = kind;
    }

    void OnPageEnter() override { Fill(); }
    void OnPageLeave() override;
    void Update() override;
    void OnHoldStart() override;
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    // The rows again from the manager or the service.
    void Fill();
    // Only "Reading Folder..." until the service's file count changes.
    void ShowReadingFolder();
    // Asks the service for the description of the selected remote file.
    void RequestDescription();
    // The selected row's key: a local file's full path, a remote file's name; null without one.
    const char* SelectedFile() const;
    // The full path of the file this list's drag carries, when data is that drag's and its
    // file lies inside the setup root.
    bool ResolveDrag(const void* data, std::string& path) const;

    bool mRemote;
    int32_t mLastCount;
    // What the drag started here carries: the name (the drag's data) and the file.
    char mDragName[Options_SelectBox::kColumnTextSize + 1] = {};
    std::string mDragPath;
};

// The folder or file symbol in front of each row the list shows, the selected form on the
// selected row; the drawn rectangle widens the four values.
void DrawSetupListSymbols(Options_SelectBox& list, bool files, int32_t& top, int32_t& bottom, int32_t& left,
                          int32_t& right);

// Starts the drag of the list's selected row ("Garage Setting File", its text copied into name,
// size bytes, as the drag's data) when the pointer holds the symbol column, before the rows'
// text; false when no drag started.
bool StartSetupListDrag(Options_SelectBox& list, char* name, size_t size);

// The exchange's lists from the manager; null when it has none.
Options_GarageSettingsFileList* GetGarageOnlineFileList(OptionsScreens* menus, bool remote);

// The full path of a setup file dragged from one of the local file lists and dropped with
// data, inside the setup root; false for any other drag.
bool ResolveDraggedSetup(OptionsScreens* menus, const char* name, const void* data, std::string& path);

// Opens the exchange page; the player's request for it is noted for the online lobby.
class Options_GarageExchangeButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// Enabled while a local file is selected; its menu actions open the description page.
class Options_GarageUploadButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
};

// Sends the selected local file with the description typed, after asking whether the player
// may replace the exchange's copy of it.
class Options_GarageUploadSetupButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// Fetches the selected remote file, asking first when a local copy would be replaced.
class Options_GarageDownloadButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
};

class Options_GarageDownloadConfirmButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// Enabled while a remote file is selected; its menu actions open the rating page.
class Options_GarageRateButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
};

// Sends the rating and comment of the selected remote file, then asks for its description
// again.
class Options_GarageRateSetupButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// What the online variants of the garage's buttons do (the buttons themselves are the garage
// page's): each a page result, 0 to let the menu actions run, -1 when a page was opened.
// The remote file's removal after the delete check's confirmation.
int32_t DeleteSelectedRemoteSetup(OptionsScreens* menus);
// Whether the player may remove the selected remote file: the confirmation page, the failure
// page with the reason, or nothing.
int32_t CheckRemoteSetupDelete(OptionsScreens* menus);
// The upload of the selected local file, its overwrite confirmed.
int32_t UploadSelectedSetup(OptionsScreens* menus);

// The description of the exchange file chosen, as the service answers it: the garage's
// (kind 57) reads the setup exchange, the time trial's (kind 61) the time-trial exchange.
// Each answer of the service replaces the rows with its lines, wrapped to the list's width; an
// answer given before the rows were last emptied is not shown.
class Options_GarageSetupDescription : public Options_SelectBox
{
public:
    explicit Options_GarageSetupDescription(int32_t kind) { mTypeIndex = kind; }

    LobbyExchangeService& Service() const;
    void OnPageEnter() override { Clear(); }
    void Update() override;
    // No rows until the service answers again.
    void Clear();
    // The key's translation alone until the service answers again ("Reading Setup
    // Information...").
    void ShowWaiting(const char* key);

private:
    int32_t mShownSerial = 0;
};

// The description list of that kind from the manager; null when it has none.
Options_GarageSetupDescription* GetSetupDescription(OptionsScreens* menus, int32_t kind);

// The exchange's single-instance gizmo of a kind; null for other kinds.
Options_Gizmo* MakeSetupExchangeUnique(int32_t kind);

} // namespace qorv
