// The game's own UI manager, the one subclass of OptionsScreens: its gizmo factory and the table
// of its single-instance gizmos, a small text buffer, the paths of its dictionary and asset list,
// the menus' key handler and the keyboard modes of the menus.
#pragma once

#include "app/ui/OptionsScreens.h"

#include <cstdint>
#include <string>

namespace qorv
{

class AppOptionsScreens : public OptionsScreens
{
public:
    // The type indexes that may hold a single-instance gizmo.
    static constexpr int32_t kFirstUniqueIndex = 2;
    static constexpr int32_t kLastUniqueIndex = 1020;
    static constexpr int32_t kTextBufferSize = 128;

    AppOptionsScreens();
    ~AppOptionsScreens() override;

    // Acts on one key a frame, Enter first, then up, down, Escape, and Right or Left, which step
    // the value of the gizmo the focus lit; the menu controls of a game controller count as
    // Enter, up, down and the steps. Then OnAppKeys. 0.
    int32_t HandleKeys(int32_t count, const uint16_t* codes, uint8_t handled) override;
    // At most kTextBufferSize - 1 characters, always terminated; null empties it.
    void SetTextBuffer(const char* text) override;
    const char* GetTextBuffer() override { return mTextBuffer; }
    // The UI data folder's "options.dic" and "uiassets.QVF".
    const char* GetOptionsDictionaryPath() override;
    const char* GetAssetArchivePath() override;
    // CreateAppGizmo.
    Options_Gizmo* CreateGizmo(const char* typeName) override;
    // The single-instance gizmo of the type index; null outside 2..1020 or when none was made.
    Options_Gizmo* GetUniqueGizmo(int32_t index) override;
    // The keyboard for the menus: the player's key repeat, every key repeating, the modifier
    // keys firing while held, Escape and Enter once a press.
    void OnEnterMenus() override;

    // The single-instance gizmo of the index, made and kept when it is one of the game's
    // single-instance kinds and none was made yet; null otherwise. The page that the menu
    // reader puts it on owns it.
    Options_Gizmo* CreateUniqueGizmo(int32_t index);

private:
    // The page's lit gizmo gets the Right or Left key.
    void StepFocusedGizmo(Options_Page* page, bool increase);

    Options_Gizmo* mUniqueGizmos[kLastUniqueIndex - kFirstUniqueIndex + 1] = {};
    char mTextBuffer[kTextBufferSize] = {};
    std::string mDictionaryPath;
    std::string mAssetListPath;
};

} // namespace qorv
