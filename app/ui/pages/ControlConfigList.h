// The controls pages: the list of the 68 control functions with the name of what each is bound
// to ("APP_SelBox_ControlConfigList" and its single-instance kind), the popup's query text that
// runs the capture of a new binding, and the four buttons that narrow the list to a group.
#pragma once

#include "app/input/HWControl.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>

namespace qorv
{

class OptionsScreens;

class Options_ControlConfigList : public Options_SelectBox
{
public:
    static constexpr int32_t kTypeIndex = 941;
    static constexpr int32_t kUniqueTypeIndex = 17;
    static constexpr const char* kPopupPage = "POPUP_CONTROL_SET";
    static constexpr int32_t kRowTextSize = 256;

    enum CaptureState : int32_t
    {
        CAPTURE_IDLE = 0,
        CAPTURE_START = 1,
        CAPTURE_WAITING = 2,
        CAPTURE_CAPTURED = 3,
    };

    // The row text of a control function: its name, a column separator and its binding's
    // name. False (nothing built) for an index with no function; add also makes it a row.
    bool BuildRowText(int32_t control, char* text, int32_t size, bool add);
    // The rows of the shown range, built anew.
    void Fill();
    // 0 all functions, 1..4 a group; any other page is group 1 with the first nine.
    void SetControlPage(int32_t page);
    // One step of the capture: start from the selected row, or (every popup frame) wait for
    // an input, or store what was captured and go back.
    void CaptureStep(bool start);
    // The pending binding into the bound control, after unbinding every other holder of it;
    // half of a split axis of controller 1 or 2 sets that axis's centre to the middle.
    void ApplyCapturedBinding();
    static void ClearDuplicates(BindingValue binding);

    // The press has selected the row under the pointer: the preset becomes Custom, and a press
    // on the rows (not the scroll column) starts a capture.
    int32_t OnClick() override;
    // All functions on page entry, with no group marked. (Not at every layout: the select box
    // lays itself out at each scroll and each frame.)
    void OnPageEnter() override;
    // Rebuilds at the first row whose text no longer matches its binding; the hover row.
    void Update() override;

    int32_t GetControlPage() const { return mControlPage; }
    int32_t GetFirstShown() const { return mFirstShown; }
    int32_t GetEndShown() const { return mEndShown; }
    int32_t GetCaptureState() const { return mCaptureState; }
    const char* GetPrompt() const { return mPrompt.c_str(); }
    int32_t GetHoverRow() const { return mHoverRow; }

private:
    // The shown range's first row again, laid out, with the thumb at the top.
    void ShowFromTop();

    int32_t mCaptureState = CAPTURE_IDLE;
    int32_t mBoundControl = 0;
    std::string mReturnPage;
    BindingValue mPending;
    std::string mPrompt;
    bool mFirstPoll = true;
    int32_t mFirstShown = 0;
    int32_t mEndShown = 0;
    int32_t mControlPage = 1;
    int32_t mHoverRow = -1;
};

// The popup's prompt; each frame it runs the capture of the list on the page it was opened from.
class Options_ControlQueryText : public Options_Text
{
public:
    Options_ControlQueryText() : Options_Text(1, 0) {}
    void Update() override;

private:
    // A menu file whose popup has no list to work with is said once.
    bool mReported = false;
};

class Options_ControlPageButton : public Options_Button
{
public:
    explicit Options_ControlPageButton(int32_t page) : mControlPage(page) {}
    int32_t OnClick() override;
    // Disabled while its group is the one shown.
    int32_t OnUpdate() override;

private:
    int32_t mControlPage;
};

// The manager's single-instance list; null when the menus have none.
Options_ControlConfigList* FindControlConfigList(OptionsScreens* menus);

} // namespace qorv
