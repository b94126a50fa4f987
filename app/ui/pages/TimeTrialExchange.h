// The time-trial exchange pages: the laps that other players uploaded for the current track
// (the remote list), the player's own laps to upload (the local list of the time-trial files),
// and the buttons that upload, download, rate and delete through the multiplayer layer's
// time-trial exchange. The pages decide what is asked, which confirmation follows and which
// failure text "JOIN FAILURE PAGE" shows; the exchange does the rest. A remote lap's name is one
// bare name, encoded, inside the time-attack folder's exchange user folder: a name that is not
// makes no request, and no remote name ever deletes a local file.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/pages/SetupExchangePages.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;
class OptionsScreens;

inline constexpr const char* kTimeTrialOnlinePage = "TIMETRIAL_ONLINE_PAGE";
inline constexpr const char* kTimeTrialUploadOverwritePage = "TIMETRIAL_SAVE_FILE_OVERWRITE_CONFIRMATION_ONLINE";
inline constexpr const char* kTimeTrialDownloadOverwritePage =
    "TIMETRIAL_ONLINE_DOWNLOAD_SETUP_OVERWRITE_CONFIRMATION";
inline constexpr const char* kTimeTrialDeletePage = "DELETE TIMETRIAL ONLINE SETUP";

// The exchange path of a remote lap shown as name (without its extension): the ".ta" file of
// that name in the time-attack folder's exchange user folder. False, reported, when the name is
// not one bare name or the path does not fit.
bool MakeTimeTrialExchangePath(const std::string& name, std::string& path);

// "APP_Unique_Selbox_TimeTrialSettingsFolderContentDisplay_Online_Remote" (unique 59): the
// exchange's laps of the current track, one row "name<tab>number" per entry (names without
// their extension); rows have no key.
class Options_TimeTrialRemoteList : public Options_SelectBox
{
public:
    static constexpr int32_t kUniqueIndex = 59;

    // Rebuilt whenever the exchange's entry count differs from the one last shown.
    void Update() override;
    // Tells the exchange its root folder (the time-attack folder's own name), then asks for
    // the current track's folder.
    void OnPageEnter() override;
    // Asks the exchange for the folder of the current track ("Track File"'s file name) and
    // shows the single row "Reading Folder..." until the entries come; empty, asking nothing,
    // while the exchange is not ready.
    void RequestFolder();
    // The selected row's lap name: its text up to the first tab (at most 255 characters); ""
    // without a selection.
    std::string GetSelectedName() const;
    // As the garage's exchange lists: holding the symbol column of the selected row drags its
    // text; each row shows the file symbol.
    void OnHoldStart() override;
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    static Options_TimeTrialRemoteList* Find();

    int32_t mShownCount = 0;
    // The dragged row's text, the drag's data.
    char mDragName[Options_SelectBox::kColumnTextSize + 1] = {};
};

// "APP_TimeAttackOnlineHeader": caption 2 followed by the level of "Difficulty Type" in
// parentheses, "Laps (SEMI-PRO)".
class Options_TimeAttackOnlineHeader : public Options_Text
{
public:
    Options_TimeAttackOnlineHeader() : Options_Text(1, 0) {}
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// The exchange's buttons by their type index.
enum TimeTrialExchangeButtonKind : int32_t
{
    TTX_OPEN = 138,
    TTX_UPLOAD = 140,
    TTX_DOWNLOAD = 142,
    TTX_RATE = 144,
    TTX_SEND_RATING = 146,
    TTX_DOWNLOAD_OVERWRITE = 151,
    TTX_UPLOAD_OVERWRITE = 153,
    TTX_CHECK_DELETE = 156,
    TTX_DELETE = 159,
    TTX_UPLOAD_ASK = 165,
};

// What a button of the kind does on a click in the manager menus: 0 lets its menu actions
// run, -1 not (it switched pages itself).
int32_t RunTimeTrialExchangeButton(int32_t kind, OptionsScreens* menus);
// Whether the button of the kind is disabled now: the ones that work on a list's selected lap
// while that list has none.
bool IsTimeTrialExchangeButtonDisabled(int32_t kind);

// The multi-line buttons of the exchange (all but the rating's and the overwriting download's).
class Options_TimeTrialExchangeButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_TimeTrialExchangeButton(int32_t typeIndex) { mTypeIndex = typeIndex; }
    int32_t PreRelease() override;
    int32_t OnUpdate() override;
    // The asking upload runs as soon as its page shows.
    void OnPageEnter() override;
    // The delete check takes a lap's name dragged onto it: it asks as a click does and never
    // deletes a file itself. False: nothing was deleted.
    int32_t AcceptsDrop(const char* name) override;
    bool OnDrop(const char* name, void* data, int32_t value) override;
};

// The rating's and the overwriting download's plain buttons.
class Options_TimeTrialExchangePlainButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_TimeTrialExchangePlainButton(int32_t typeIndex) : Options_Button(0) { mTypeIndex = typeIndex; }
    int32_t PreRelease() override;
};

} // namespace qorv
