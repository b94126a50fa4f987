// The UI manager: every layer, page and gizmo of the menus it read, the draw stack of the
// layers that show (only the top one takes input), the frame's mouse and keys turned into
// calls on the gizmos, page switches by name with a short history, and the drawing of the
// stack. The application derives its own manager and supplies the operations the base
// leaves neutral (the gizmo factory, the text buffer, its files and key hook).
#pragma once

#include "app/render/Sprite2D.h"
#include "app/ui/Options_ArchiveEntry.h"
#include "app/ui/Options_FrameList.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_TimedText.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>
#include <vector>

class zelkFont;

namespace qorv
{

class Options_Font;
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
    static constexpr int32_t kMessageSlots = 4;
    // The tool tip's font, our own outlined bitmap font, found in the UI data folder or its
    // asset archive; the menus may name another (SetToolTipFont).
    static constexpr const char* kDefaultToolTipFont = "FTTOOLTIP14";
    static constexpr const char* kAssetArchive = "UIASSETS.QVF";
    static constexpr const char* kNoDropIcon = "NoDropIcon0000.bmp";
    // Control + F.
    static constexpr uint16_t kFrameRateKey = 0x1021;
    // A left press held this long shows the drag icon.
    static constexpr float kDragIconDelay = 0.2f;
    static constexpr float kFrameRateInterval = 0.5f;
    // How long a status text handed in from outside the menus shows.
    static constexpr float kStatusTextSeconds = 3.0f;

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
    // A frame's UpdatePages (unless the frame's Update ran it while the menus started), then Draw.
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
    // is not found; only a found page leaves the shown one. The history is the way from the
    // first page to the shown one: a switch to a page on it (a BACK that names its page) goes
    // back along it, the history cut to the pages before that one, and the page shown goes
    // on no twice in a row, so that BACK and DO_LAST_PAGE never lead round two pages for ever.
    int32_t GoToPage(Options_Page* page, bool pushHistory, bool fade);
    int32_t GoToPageByName(const char* name, int32_t fade);
    // Back to the most recent page of the history other than the shown one, without a fade,
    // taking it off (and the shown one's entries above it). false.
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
    void PressGizmo(Options_Gizmo* gizmo);
    // The Enter key on the page: its Enter target; on a page that names none, the gizmo the
    // keyboard focus is on (the up and down keys' choice), so that every button the focus
    // reaches can be pressed from the keyboard. Nothing without either.
    void PressEnter(Options_Page* page);
    // Up or Down on the page: the focus moves and leads until the pointer moves or presses.
    void MoveKeyFocus(Options_Page* page, bool forwards);
    // While the keys lead, a gizmo under the resting pointer does not light: the row the keys
    // lit is the only one lit, and the one Left and Right step.
    bool KeysLeadFocus() const { return mKeysLeadFocus; }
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
    // The sum of the frame times since the menus were made.
    float GetTotalTime() const { return mTotalTime; }
    void GetInputState(OptionsInputState* out) const;
    void SetCursor(int32_t kind);
    // Ignored for a null or empty text.
    void StartDrag(const char* text, void* data, int32_t value, Options_SourceSurface* icon);
    void ClearDrag();

    // Archives of the UI data folder, opened for the menus' lookups; false when the file does
    // not open or its name leaves the folder.
    bool LoadMASArchive(const char* name);
    int32_t GetArchiveCount() const { return mArchives.Count(); }
    const Options_ArchiveEntry* GetArchive(int32_t index) const { return mArchives.PeekAt(index); }

    // The surface registered under the name, ignoring case (an image with a ".DDS" twin is
    // registered under the twin's name). Null for a null name.
    Options_SourceSurface* FindSurface(const char* name) const;
    // The surface of the name or of its ".DDS" twin, registered (unloadable as asked) when the
    // image or its twin exists; with loadNow its pixels (the region x, y, width, height of it; 0 for the
    // whole). A surface that does not load is kept, unless reportFailure makes it the fatal
    // menu error "Unable to load surface". Null when neither file exists.
    Options_SourceSurface* LoadSurface(const char* name, bool reportFailure, bool loadNow, bool unloadable,
                                       int32_t x, int32_t y, int32_t width, int32_t height);
    // Removed, then loaded again now (unloadable, failure fatal).
    void ReloadSurface(const char* name, int32_t x, int32_t y, int32_t width, int32_t height);
    // The first surface of the name unloaded (forced) and deleted; false when there is none.
    bool RemoveSurface(const char* name);
    // The first surface of the name gives its texture back and stays; false when there is none.
    bool UnloadSurface(const char* name);
    // The surface of the name, or a new one with an empty texture of that size; null when the
    // engine cannot make it.
    Options_SourceSurface* CreateBlankSurface(const char* name, int32_t width, int32_t height);
    int32_t GetSurfaceCount() const { return mSurfaceCount; }

    // The menu sounds by name: one load a name (from the menu sound folder, while the game
    // has sound); played at the menu volume.
    TonkSound* FindSound(const char* name) const;
    bool LoadSound(const char* name);
    void PlaySound(TonkSound* sound);
    void StopAllSounds();
    // The gizmo's frame sound of that kind, when the player has menu sounds; stopFirst stops
    // every menu sound before.
    void PlayGizmoSound(const char* name, bool stopFirst);

    // The fonts by alias, ignoring case: one load an alias (alias and file the name, opaque
    // white, scale 1); a font that does not load is not kept.
    Options_Font* FindFont(const char* name) const;
    bool HasFont(const char* name) const { return FindFont(name) != nullptr; }
    bool LoadFont(const char* name);
    // A font built by the caller (a menu file's FONT block): kept when it loads, else deleted.
    bool AddFont(Options_Font* font);
    // A font map of a system face at a size in points under the name (a menu file's
    // CreateFontMap), kept like any font; false when the engine cannot make it or a font has
    // the name already.
    bool AddFontMap(const char* name, const char* face, int32_t points);
    // The default font: the named one (loaded), else the first font; nothing for an empty name.
    void SetSystemFont(const char* name);
    // The current font, when one of that name exists.
    Options_Font* SetFont(const char* name);
    // Null without a current font.
    const char* GetCurrentFontName() const;
    // "" without a default font.
    const char* GetDefaultFontName() const;
    Options_Font* GetDefaultFont() const { return mDefaultFont; }
    Options_Font* GetCurrentFont() const { return mCurrentFont; }

    // Texts in menu units, in the named font (the default when it names none known): its size
    // at the font's scale, and the text drawn at (x, y) in its colour, scaled to the screen.
    // False without a font or for a null text; the flags are not used.
    bool GetTextExtent(const char* fontName, const char* text, int32_t* width, int32_t* height) const;
    bool DrawText(const char* fontName, const char* text, int32_t x, int32_t y, uint32_t flags);
    // In the current font: -1 for a null text, else 0 (nothing more without a current font).
    int32_t GetCurrentTextExtent(const char* text, int32_t* width, int32_t* height) const;
    // Centred in the band top..bottom (at its top when it is not higher than the text), a last
    // character 0xFF left out, at x.
    int32_t DrawTextCentered(const char* text, int32_t top, int32_t bottom, int32_t x);
    // Ending at right, in the band as above.
    int32_t DrawTextRightAligned(const char* text, int32_t top, int32_t bottom, int32_t unused, int32_t right);
    // The text's top-left corner at the rectangle's middle.
    int32_t DrawTextAtRectMiddle(const char* text, int32_t top, int32_t bottom, int32_t left, int32_t right);
    // Last characters removed in place until the text is no wider than maxWidth (down to "").
    int32_t TruncateTextToWidth(int32_t maxWidth, char* text) const;

    // The manager's frames (the menus' attribute sets).
    Options_FrameList& GetFrames() { return mFrames; }

    // A message line for mMessageLife seconds; a text shown already (ignoring case) is not
    // repeated, and past four lines the oldest goes.
    void AddMessage(const char* text);
    const Options_TimedText& GetMessage(int32_t slot) const { return mMessages[slot]; }
    // The text shown for seconds at each draw (see ShowStatusText); a running status text also
    // cancels the fade of the next page switch.
    void SetStatusText(const char* text, float seconds);
    // drawing 1: the manager's draw shows the text, at the screen's foot in the default font.
    // drawing 0: a text handed in from outside the menus, shown for kStatusTextSeconds.
    void ShowStatusText(const char* text, int32_t drawing);
    // The tool tip's font by name, released and loaded anew; the manager's own start loads
    // kDefaultToolTipFont. False when it does not load (the menus then show no tool tips).
    bool SetToolTipFont(const char* name);
    zelkFont* GetToolTipFont() const { return mToolTipFont; }
    bool IsFrameRateShown() const { return mShowFrameRate != 0; }
    int32_t GetFrameRate() const { return mFrameRate; }
    float GetHoverTime() const { return mHoverTime; }
    // The tool tip's laid-out state: its gizmo, line count, and size and unfolding of the box
    // (screen fractions) as last drawn.
    Options_Gizmo* GetToolTipGizmo() const { return mToolTipGizmo; }
    int32_t GetToolTipLines() const { return mToolTipLines; }
    float GetToolTipProgress() const { return mToolTipProgress; }
    const Sprite2DText& GetToolTipBox() const { return mToolTipBox; }

    // Every gizmo's OnUnload, then every layer, page, gizmo, frame, surface, sound and font
    // goes and the archives close (their records stay).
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
    // The last input step ran the pages' step (the menus were starting).
    bool mPagesUpdatedByInput = false;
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
    void PushHistory(Options_Page* page);
    void UnlinkFromStack(Options_Layer* layer);
    void PushOnStack(Options_Layer* layer);
    int32_t StackSize() const;
    // The layers with their pages and gizmos, the floating gizmos, the frames, the surfaces,
    // the sounds and the fonts; every pointer into them is cleared.
    void DeleteMenus();
    // Every archive closes; its record stays without a handle.
    void CloseArchives();
    // The font of the name, else the default one.
    Options_Font* ChooseFont(const char* name) const;
    bool MeasureIn(const Options_Font* font, const char* text, int32_t* width, int32_t* height) const;
    bool DrawIn(const Options_Font* font, const char* text, int32_t x, int32_t y);
    // The top of a text height high in the band top..bottom.
    static int32_t BandTop(int32_t top, int32_t bottom, int32_t height);
    // The overlays of Draw, in order, and the counter Update runs.
    void DrawMessages();
    void DrawDragIcon();
    void DrawToolTip();
    void ResetToolTip();
    void LayOutToolTip(Options_Gizmo* gizmo);
    void CountFrames();
    void DrawFrameRate();

    std::string mMenuFile;
    PtrList<Options_Layer> mLayers;
    Options_Layer* mStackBottom = nullptr;
    Options_Layer* mStackTop = nullptr;
    Options_Gizmo* mFloatingGizmos = nullptr;
    Options_Gizmo* mKeyFocusGizmo = nullptr;
    bool mKeysLeadFocus = false;
    // Where the pointer was read last frame (menu units), apart from the input state, which
    // a pressed gizmo moves.
    int32_t mPointerX = -1;
    int32_t mPointerY = -1;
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
    Options_FrameList mFrames;
    PtrList<Options_ArchiveEntry> mArchives;
    Options_SourceSurface* mSurfaces = nullptr;
    int32_t mSurfaceCount = 0;
    Options_UISound* mSounds = nullptr;
    int32_t mSoundCount = 0;
    PtrList<Options_Font> mFonts;
    Options_Font* mDefaultFont = nullptr;
    Options_Font* mCurrentFont = nullptr;
    std::vector<Options_Gizmo*> mReleaseList;

    // Overlays.
    float mToolTipStartX = 0.0f;
    Sprite2DText mToolTipBox;
    uint8_t mToolTipLines = 0;
    float mToolTipWidth = 0.0f;
    float mToolTipHeight = 0.0f;
    zelkFont* mToolTipFont = nullptr;
    uint8_t mShowFrameRate = 0;
    int32_t mFrameRate = 0;
    int32_t mFrameCount = 0;
    float mFrameRateTime = 0.0f;
    Options_TimedText mMessages[kMessageSlots];
    Options_Gizmo* mToolTipGizmo = nullptr;
    float mToolTipProgress = 0.0f;
};

// The one UI manager of the game's menus; null before the menus are first built.
extern OptionsScreens* gOptionsObjectPtr;

} // namespace qorv
