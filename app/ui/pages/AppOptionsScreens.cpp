/*
 * Merges the key codes and controller controls of a frame into a few flags, of which at most one
 * acts on the current page of the top layer. Gizmos named by a menu file go through CreateGizmo to
 * the factory; the single-instance ones stay in a table by type index, which CreateUniqueGizmo
 * fills and GetUniqueGizmo reads. OnEnterMenus sets how the keyboard reports held keys while the
 * menus are up. The path methods and the text buffer hand out pointers into the manager's own
 * members.
 */
#include "app/ui/pages/AppOptionsScreens.h"

#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <cstring>

namespace qorv
{

namespace
{

constexpr uint8_t kEscapeCode = 1;
constexpr uint8_t kEnterCode = 28;
constexpr uint8_t kUpCode = 200;
constexpr uint8_t kDownCode = 208;
constexpr uint8_t kLeftCode = 203;
constexpr uint8_t kRightCode = 205;

// Keys that fire on every poll while held, so a held modifier is seen with any key.
constexpr uint8_t kHeldKeys[] = {29, 56, 184, 42, 54};
constexpr uint8_t kKeyModeOncePerPress = 0;
constexpr uint8_t kKeyModeRepeating = 1;
constexpr uint8_t kKeyModeWhileHeld = 2;

} // namespace

AppOptionsScreens::AppOptionsScreens() = default;

AppOptionsScreens::~AppOptionsScreens() = default;

int32_t AppOptionsScreens::HandleKeys(int32_t count, const uint16_t* codes, uint8_t handled)
{
    // The controls are read first and the key codes can only add to them, so either source is
    // enough; Escape comes from the key codes alone.
    bool select = gHWInput.GetControl(CF_MENU_SELECT) != 0;
    bool up = gHWInput.GetControl(CF_MENU_UP) != 0;
    bool down = gHWInput.GetControl(CF_MENU_DOWN) != 0;
    bool escape = false;
    // When both directions are asked for, StepFocusedGizmo gets true, so the increase wins.
    bool increase = gHWInput.GetControl(CF_MENU_INCREASE) != 0;
    bool decrease = gHWInput.GetControl(CF_MENU_DECREASE) != 0;
    for (int32_t i = 0; i < count && codes != nullptr; ++i)
    {
        // The modifier bits do not change which key it is.
        switch (static_cast<uint8_t>(codes[i] & 0xFF))
        {
        case kEscapeCode:
            escape = true;
            break;
        case kEnterCode:
            select = true;
            break;
        case kUpCode:
            up = true;
            break;
        case kDownCode:
            down = true;
            break;
        case kRightCode:
            increase = true;
            break;
        case kLeftCode:
            decrease = true;
            break;
        default:
            break;
        }
    }
    // Without a layer or a page the flags are dropped, yet OnAppKeys below still gets the codes.
    Options_Layer* layer = GetTopLayer();
    Options_Page* page = layer != nullptr ? layer->GetCurrentPage() : nullptr;
    if (page != nullptr)
    {
        // One key a frame: a frame with Enter and a cursor key clicks only the Enter target.
        if (select)
            PressEnter(page);
        else if (up)
            MoveKeyFocus(page, false);
        else if (down)
            MoveKeyFocus(page, true);
        else if (escape)
            ClickGizmo(page->mEscTarget.c_str());
        else if (increase || decrease)
            StepFocusedGizmo(page, increase);
    }
    OnAppKeys(count, codes, handled);
    return 0;
}

void AppOptionsScreens::StepFocusedGizmo(Options_Page* page, bool increase)
{
    // The value of the row the keys lit (a spin box, a slider) steps as its arrows step it;
    // a gizmo that holds the keys took them already.
    Options_Gizmo* focused = page->GetFocusedGizmo();
    if (focused == nullptr || focused == GetKeyFocusGizmo())
        return;
    // The gizmo gets a bare key code without modifier bits, so a controller's step looks to it
    // like a cursor key.
    const uint16_t code = increase ? kRightCode : kLeftCode;
    focused->OnKeys(&code, 1);
}

void AppOptionsScreens::SetTextBuffer(const char* text)
{
    if (text == nullptr)
        text = "";
    // Stopping at 127 leaves room for the terminator: a text of 200 characters copies 127 and the
    // zero goes to position 127.
    const size_t length = strnlen(text, kTextBufferSize - 1);
    std::memcpy(mTextBuffer, text, length);
    mTextBuffer[length] = '\0';
}

const char* AppOptionsScreens::GetOptionsDictionaryPath()
{
    // Kept in a member because the caller gets a bare pointer, which is good until the next call
    // replaces the string.
    mDictionaryPath = std::string(gConfig.GetFolder(CONFIG_OPTIONSDIR)) + "options.dic";
    return mDictionaryPath.c_str();
}

const char* AppOptionsScreens::GetAssetArchivePath()
{
    mAssetListPath = std::string(gConfig.GetFolder(CONFIG_OPTIONSDIR)) + "uiassets.QVF";
    return mAssetListPath.c_str();
}

Options_Gizmo* AppOptionsScreens::CreateGizmo(const char* typeName)
{
    return CreateAppGizmo(*this, typeName);
}

Options_Gizmo* AppOptionsScreens::GetUniqueGizmo(int32_t index)
{
    if (index < kFirstUniqueIndex || index > kLastUniqueIndex)
        return nullptr;
    // Index 2 is slot 0 and index 1020 is slot 1018, the last of the table.
    return mUniqueGizmos[index - kFirstUniqueIndex];
}

Options_Gizmo* AppOptionsScreens::CreateUniqueGizmo(int32_t index)
{
    if (index < kFirstUniqueIndex || index > kLastUniqueIndex)
        return nullptr;
    Options_Gizmo*& entry = mUniqueGizmos[index - kFirstUniqueIndex];
    // A taken slot gives null, not the gizmo in it, so a second menu entry of the same kind does
    // not put one gizmo in two places.
    if (entry != nullptr)
        return nullptr;
    // A failed make leaves the slot null, so a later call tries again.
    entry = MakeUniqueAppGizmo(index);
    return entry;
}

void AppOptionsScreens::OnEnterMenus()
{
    float delay = 0.0f;
    float interval = 0.0f;
    HWKeyboard::RepeatTimingOfRate(gPlrFile.OPTIONS_key_repeat_rate.Get(), delay, interval);
    HWKeyboard& keyboard = gHWInput.mKeyboard;
    keyboard.SetRepeatTiming(delay, interval);
    // This has to come before the exceptions below, since it would overwrite them.
    keyboard.SetAllKeyModes(kKeyModeRepeating);
    for (uint8_t key : kHeldKeys)
        keyboard.mKeyModes[key] = kKeyModeWhileHeld;
    keyboard.mKeyModes[kEscapeCode] = kKeyModeOncePerPress;
    keyboard.mKeyModes[kEnterCode] = kKeyModeOncePerPress;
}

} // namespace qorv
