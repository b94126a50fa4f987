// The UI manager: every layer, page and gizmo of the menus it read, the draw stack of the
// layers that show (only the top one takes input), the frame's mouse and keys turned into
// calls on the gizmos, page switches by name with a short history, and the drawing of the
// stack. The application derives its own manager and supplies the operations the base
// leaves neutral (the gizmo factory, the text buffer, its files and key hook).
#pragma once

#include "app/ui/Options_OSC_Reader.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_Gizmo;
class Options_Layer;
class Options_Page;
struct Options_SourceSurface;
struct Options_UISound;
class TonkSound;

// Mouse event codes of a frame.
enum OptionsMouseEvent : int32_t
{
    MOUSE_LEFT_DOWN = 1,
    MOUSE_LEFT_DOUBLE = 2,
    MOUSE_LEFT_UP = 3,
    MOUSE_NONE = 4,
    MOUSE_LEFT_HELD = 5,
    MOUSE_RIGHT_DOWN = 6,
    MOUSE_RIGHT_UP = 7,
    MOUSE_RIGHT_HELD = 8,
    MOUSE_MIDDLE_DOWN = 9,
    MOUSE_MIDDLE_UP = 10,
    MOUSE_MIDDLE_HELD = 11,
    MOUSE_WHEEL_FORWARD = 12,
    MOUSE_WHEEL_BACK = 13,
};

// One frame's input as the manager saw it; positions in menu units (1..1025 x 1..769).
struct OptionsInputState
{
    int32_t cursor = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t left = 0;
    int32_t middle = 0;
    int32_t right = 0;
    int32_t wheel = 0;
    int32_t event = MOUSE_NONE;
};

class OptionsScreens
{
public:
    static constexpr int32_t kHistorySize = 8;
    static constexpr int32_t kMaxKeyCodes = 48;
    // A left press this soon after the last is a double press.
    static constexpr float kDoublePressSeconds = 0.55f;
    static constexpr uint32_t kNoDrawStackColour = 0x0A0402;
    static constexpr const char* kNoDrawStackText = "No draw stack available";
    static constexpr int32_t kErrorTextSize = 128;

    OptionsScreens();

    // The frame's key codes: Escape and Enter click the current page's ESCTARGET and
    // ENTERTARGET, up and down move the focus on it; then OnAppKeys. 0.
    virtual int32_t HandleKeys(int32_t count, const uint16_t* codes, uint8_t handled);
    virtual ~OptionsScreens();
    // The application's: a small text buffer, its file names, its gizmo factory, its unique
    // gizmos and its hooks. The base keeps no text, names no files but the menu file set,
    // makes no gizmo and does nothing in its hooks.
    virtual void SetTextBuffer(const char* text);
    virtual const char* GetTextBuffer();
    virtual const char* GetMenuFileName();
    virtual const char* GetOptionsDictionaryPath();
    virtual const char* GetAssetArchivePath();
    virtual Options_Gizmo* CreateGizmo(const char* typeName);
    virtual Options_Gizmo* GetUniqueGizmo(int32_t id);
    virtual int32_t OnAppKeys(int32_t count, const uint16_t* codes, uint8_t handled);
    virtual void OnEnterMenus();

    // The menu file the reader reads next.
    void SetMenuFile(const char* name) { mMenuFile = name != nullptr ? name : ""; }

    // The frame's input step. 0.
    int32_t Update();
    // The floating gizmos' and the top layer's per-frame step. 0.
    int32_t UpdatePages();
    // Every layer of the stack, bottom first. -1 when nothing was drawn: no stack (the
    // screen is filled and says so), or the menus' result word neither 0..3 nor 5.
    int32_t Draw();
    // A frame's UpdatePages (unless Update ran it while the menus start up), then Draw.
    int32_t UpdatePagesAndDraw();

    // Owned from here on; the layer becomes visible.
    void AddLayer(Options_Layer* layer);
    void AddGizmoToLayer(Options_Gizmo* gizmo, Options_Layer* layer);
    void AddGizmoToPage(Options_Gizmo* gizmo, Options_Layer* layer, Options_Page* page);
    // A gizmo of the manager itself, renamed when a name is given; null for null.
    Options_Gizmo* AddFloatingGizmo(Options_Gizmo* gizmo, const char* name);
    Options_Layer* FindLayer(const char* name) const;
    // The last page of that name, over every layer.
    Options_Page* FindPage(const char* name) const;
    // The first gizmo of that name in the gizmo walk.
    Options_Gizmo* FindGizmo(const char* name);
    // The top layer's gizmo under the mouse: its own gizmos, else the current page's (its
    // target page's); the last hit of a list wins.
    Options_Gizmo* FindGizmoAt(Options_Layer** outLayer, Options_Page** outPage);
    // 1 when a layer holds the page; it comes to the top of the stack and shows the page.
    // The page the top layer showed goes onto the history when asked, even when the page
    // is not found; only a found page leaves the shown one.
    int32_t GoToPage(Options_Page* page, bool pushHistory, bool fade);
    int32_t GoToPageByName(const char* name, int32_t fade);
    // Back to the most recent page of the history, without a fade, taking it off. false.
    bool GoToLastPage();
    const char* GetPreviousPageName() const;
    const char* GetCurrentPageName() const;
    // Whether the top layer was MODAL; MODAL layers leave the top down to a NORMAL one, or
    // to the last layer of the stack.
    bool DropPopups();
    // The layer leaves its first page and the stack.
    void RemoveLayerFromStackByName(const char* name);
    // Presses and releases the gizmo of that name, giving it the keyboard and the mouse.
    void ClickGizmo(const char* name);
    void SetGizmosDisabledByName(const char* name, bool enable);
    void SetFocusGizmo(Options_Gizmo* gizmo) { mKeyFocusGizmo = gizmo; }
    void ClearFocusGizmo() { mKeyFocusGizmo = nullptr; }
    void SetLoadingScreenPage(Options_Page* page);
    void MarkLoaded() { mPhase = 1; }
    void SetStartedFlag(uint8_t started) { mStarted = started; }
    // UpdateLayout on every gizmo of every layer: each page's gizmos, then the layer's own,
    // each followed by its children, depth first.
    void PostLoadAll();
    void RegisterReleaseGizmo(Options_Gizmo* gizmo);
    void ReleaseRegisteredGizmos();

    void GetMousePos(int32_t* x, int32_t* y) const;
    float GetFrameTime() const { return mFrameTime; }
    float GetHoldTime() const { return mHoldTime; }
    void GetInputState(OptionsInputState* out) const;
    void SetCursor(int32_t kind);
    // Ignored for a null or empty text.
    void StartDrag(const char* text, void* data, int32_t value, Options_SourceSurface* icon);
    void ClearDrag();

    // The menu sounds by name: one load a name (from the menu sound folder, while the game
    // has sound); played at the menu volume.
    TonkSound* FindSound(const char* name) const;
    bool LoadSound(const char* name);
    void PlaySound(TonkSound* sound);
    void StopAllSounds();
    // The text in the named font (the default without one) at menu position (x, y); false
    // without a font. The manager's fonts come with the menus' resources: none is known yet.
    bool DrawText(const char* fontName, const char* text, int32_t x, int32_t y, uint32_t flags);
    const char* GetCurrentFontName() const { return nullptr; }

    // Every gizmo's OnUnload, then every layer, page, gizmo and sound goes.
    void FreeAll();
    // A fatal menu error: the box "Options Error" with the text (127 characters at most),
    // then the program ends with status 1.
    [[noreturn]] void ShowOptionsError(const char* text);

    Options_Layer* GetTopLayer() const { return mStackTop; }
    Options_Layer* GetBottomLayer() const { return mStackBottom; }
    Options_Layer* GetLayer(int32_t index) const { return mLayers.PeekAt(index); }
    int32_t GetLayerCount() const { return mLayerCount; }
    Options_Gizmo* GetFloatingGizmos() const { return mFloatingGizmos; }
    Options_Gizmo* GetKeyFocusGizmo() const { return mKeyFocusGizmo; }
    Options_Gizmo* GetHoverGizmo() const { return mHoverGizmo; }
    int32_t GetHistoryCount() const { return mHistoryCount; }
    Options_Page* GetHistoryPage(int32_t index) const;
    int32_t GetKeyCount() const { return mKeyCount; }
    const uint16_t* GetKeyCodes() const { return mKeyCodes; }
    uint8_t GetStartedFlag() const { return mStarted; }
    int32_t GetPhase() const { return mPhase; }
    Options_Page* GetLoadingScreenPage() const { return mLoadingScreenPage; }
    const Options_OSC_Reader& GetReader() const { return mReader; }

    uint8_t mSkipDrawOnce = 0;
    String mStatusText;
    // Seconds the status text still shows; -1 none.
    float mStatusTime = -1.0f;
    float mGizmoToolTipDelay = 0.75f;
    float mGizmoToolTipUnfoldTime = 0.25f;
    float mMessageLife = 2.5f;

private:
    friend class Options_OSC_Reader;

    // The event code of this frame's mouse.
    int32_t ClassifyMouse();
    // The hovered gizmo's reaction to the event code; old is the gizmo hovered last frame.
    void DispatchMouse(int32_t code, const Options_Gizmo* old);
    void DropDragged();
    // The gizmo's frame sound of that kind, when the player has menu sounds; stopFirst stops
    // every menu sound before.
    void PlayGizmoSound(const char* name, bool stopFirst);
    void PushHistory(Options_Page* page);
    void UnlinkFromStack(Options_Layer* layer);
    void PushOnStack(Options_Layer* layer);
    int32_t StackSize() const;
    // The layers with their pages and gizmos, the floating gizmos, the sounds; every pointer
    // into them is cleared.
    void DeleteMenus();

    std::string mMenuFile;
    PtrList<Options_Layer> mLayers;
    Options_Layer* mStackBottom = nullptr;
    Options_Layer* mStackTop = nullptr;
    Options_Gizmo* mFloatingGizmos = nullptr;
    Options_Gizmo* mKeyFocusGizmo = nullptr;
    uint8_t mStarted = 0;
    int32_t mPhase = 1;
    int32_t mLayerCount = 0;
    Options_Page* mLoadingScreenPage = nullptr;
    OptionsInputState mInput;
    OptionsInputState mPreviousInput;
    float mTotalTime = 0.0f;
    float mFrameTime = 0.0f;
    float mHoldTime = 0.0f;
    // Since the last left press; a first press counts as long after any other.
    float mClickTimer = 1.0e6f;
    float mHoverTime = 0.0f;
    std::string mDragText;
    void* mDragData = nullptr;
    int32_t mDragValue = 0;
    Options_SourceSurface* mDragIcon = nullptr;
    Options_Gizmo* mHoverGizmo = nullptr;
    int32_t mKeyCount = 0;
    uint16_t mKeyCodes[kMaxKeyCodes] = {};
    Options_Page* mHistory[kHistorySize] = {};
    int32_t mHistoryCount = 0;
    Options_OSC_Reader mReader;
    Options_UISound* mSounds = nullptr;
    int32_t mSoundCount = 0;
    std::vector<Options_Gizmo*> mReleaseList;
};

// The one UI manager of the game's menus; null before the menus are first built.
extern OptionsScreens* gOptionsObjectPtr;

} // namespace qorv
