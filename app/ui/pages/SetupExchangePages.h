// The garage's online setup exchange: the local pane (the folders of the player's setup root,
// "Common" for the root itself, and the setup files of the folder chosen, which can be dragged
// onto a folder to copy them there or onto the load, delete and favourite buttons), the remote
// pane (the exchange's folders and files, the description of the file chosen) and the buttons
// that upload, download, rate and delete through the setup-exchange service. The description
// list serves the time-trial exchange as well.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_ValueSlider.h"

#include <cstdint>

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
