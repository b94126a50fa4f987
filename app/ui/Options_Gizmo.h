// The base of every menu widget (a gizmo): its owner, layer and page, its child tree, its
// visual state and the state's animation, its frame (the shared style, not owned) and the
// polygons it draws the frame's pictures with (one per surface, owned), captions, value texts,
// friend names, offset points, the four action lists and the tool-tip settings; and the 44
// operations every widget class overrides, in their fixed order. Positions are absolute menu
// units: children are not placed relative to their parent.
#pragma once

#include "app/core/LocalString.h"
#include "app/ui/Options_Object.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SmartFile;
struct zelkSurface;

namespace qorv
{

class Options_Action;
class Options_Frame;
class Options_Layer;
class Options_OSC_Reader;
class Options_Page;
class Options_Polygon;
class OptionsScreens;
struct Options_PictureFrames;
struct Options_SourceSurface;

// A gizmo's tool tip: up to three lines and how their box is drawn (the manager's font draws
// them; the named font is what the menu file asked for).
struct Options_GizmoToolTip
{
    Options_GizmoToolTip();

    LocalString lines[3];
    uint32_t backColour = 0xFF000000;
    String backPicture = "ToolTip_bg_01.tga";
    int32_t justification = 0;
    String font;
    float fontScaleX = 1.2f;
    float fontScaleY = 1.2f;
    uint32_t textColour = 0xFFFFFFFF;
};

// Visual states: bit 0 down, bit 1 focused; 4 the disabled look.
enum GizmoState : int32_t
{
    GIZMO_NORMAL = 0,
    GIZMO_DOWN = 1,
    GIZMO_FOCUSED = 2,
    GIZMO_FOCUSED_DOWN = 3,
    GIZMO_DISABLED_LOOK = 4,
};

class Options_Gizmo : public Options_Object
{
public:
    Options_Gizmo();
    // The actions, the children (through their own destructors) and the owned texts.
    ~Options_Gizmo() override;

    // 1-4: x and y of points 0 and 1, absolute; -1 for a missing point.
    int32_t GetClientLeft() const override;
    int32_t GetClientTop() const override;
    int32_t GetClientRight() const override;
    int32_t GetClientBottom() const override;
    // The gizmo's page, else its layer: the area whose corner a caption point must not lie
    // before to place the caption. Null without either.
    const Options_Object* GetPlacementReference() const;
    // 5: visible and inside the rectangle.
    bool HitTest(int32_t x, int32_t y) const override;
    // 6: draws what the gizmo shows besides its frame; the rectangle it covered widens the
    // four values (seeded top 768, bottom 0, left 1024, right 0).
    virtual int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) = 0;
    // 7-9: caption 1 as a dictionary key, captions 2 and 3 as they are.
    virtual void SetCaption1(const char* text);
    virtual void SetCaption2(const char* text);
    virtual void SetCaption3(const char* text);
    // 10-11: a menu file's CUSTOMDATA; false.
    virtual bool ReadCustomData(Options_OSC_Reader* reader);
    virtual bool WriteCustomData(SmartFile* file, int32_t indent);
    // 12-13: stored and passed to every child.
    virtual void SetDisabled(bool disabled);
    virtual void SetVisible(bool visible);
    // 14: a new state restarts the state's timer; the sub-frame stays.
    virtual void SetVisualState(int32_t state);
    // 15: a gizmo marked for layout is laid out first; the state's animation steps; nothing
    // more while hidden; then the frame's background and surface pictures of the state (their
    // animation's sub-frame) and DrawContents. 0.
    virtual int32_t Draw();
    // 16-17: the mouse or the focus keys came or left; 0 plays the focus sound.
    virtual int32_t OnFocus();
    virtual int32_t OnLostFocus();
    // 18-19.
    virtual void OnHoldStart();
    virtual int32_t OnHeld();
    // 20: the key-focus gizmo's key codes of the frame; true when handled.
    virtual bool OnKeys(const uint16_t* keys, int32_t count);
    // 21-23: 1 (not handled) by default.
    virtual int32_t OnDoubleClick();
    virtual int32_t OnRightClick();
    virtual int32_t OnRightRelease();
    // A middle-button press over the gizmo; 1 (nothing) here.
    virtual int32_t OnMiddleDown();
    // 24: a query nothing asks; 0.
    virtual int32_t ReservedQuery();
    // 25: the menus let go of their 3D content; true.
    virtual bool OnReleaseScene();
    // 26-27: once after the page shows, and before it is left.
    virtual void OnPageEnter();
    virtual void OnPageLeave();
    // 28-29.
    virtual int32_t OnWheelUp();
    virtual int32_t OnWheelDown();
    // 30-31: only an answer of exactly 1 accepts a drop.
    virtual int32_t AcceptsDrop(const char* name);
    virtual bool OnDrop(const char* name, void* data, int32_t value);
    // 32: all four 0xFFFFFF.
    virtual void GetCornerColours(uint32_t& colour1, uint32_t& colour2, uint32_t& colour3, uint32_t& colour4);
    // 33: true hides the page's background picture.
    virtual bool CoversBackground() const;
    // 34-35: after a menu file built the gizmo; before the menus are freed.
    virtual void OnLoaded();
    virtual void OnUnload();
    // 36-40: the press, release and hold of the left button, and the hooks before a widget
    // runs its CLICK and RELEASE actions (non-zero suppresses them). 0 from the first two
    // plays the click and release sounds.
    virtual int32_t OnClick() = 0;
    virtual int32_t OnRelease() = 0;
    virtual int32_t OnHold() = 0;
    virtual int32_t PreClick() = 0;
    virtual int32_t PreRelease() = 0;
    // 41-42.
    virtual void UpdateLayout() = 0;
    virtual void Update() = 0;
    // 43: takes the keyboard focus; false.
    virtual bool CanFocus() const;
    // What the multi-line caption drawing reads: the lines' alignment (1 left, 2 centre, 3 right;
    // 1) and their widest width in menu units (0 or less: none, and the box fits the text; -1).
    virtual int32_t GetMultilineAlignment() const;
    virtual int32_t GetMultilineMaxWidth() const;

    // Children, owned: the owner, layer and page copied into the child. The new count.
    int32_t AddChild(Options_Gizmo* child, bool atFront);
    Options_Gizmo* GetChild(int32_t index) const;
    // Unlinked, not deleted; null when it is not a child.
    Options_Gizmo* RemoveChild(Options_Gizmo* child);
    Options_Gizmo* GetFirstChild() const { return mFirstChild; }
    int32_t GetChildCount() const { return mChildCount; }
    Options_Gizmo* GetNextSibling() const { return mNextSibling; }
    void SetNextSibling(Options_Gizmo* gizmo) { mNextSibling = gizmo; }
    // Deletes the actions and the children and empties the friend names.
    void ReleaseChildren();

    // Moves the gizmo and every child, depth first, then lays the gizmo out.
    void MoveBy(int32_t dx, int32_t dy);
    // Draw lays the gizmo out before it draws it next.
    void MarkLayoutDirty() { mLayoutDirty = true; }
    bool IsLayoutDirty() const { return mLayoutDirty; }
    // Point index of the gizmo's own list, past its end the frame's point of that index;
    // absolute, -1 when neither has it.
    int32_t GetPointX(int32_t index) const;
    int32_t GetPointY(int32_t index) const;
    bool GetPoint(int32_t index, int32_t* x, int32_t* y) const;
    bool GetPointOffset(int32_t index, int32_t* x, int32_t* y) const;
    void AddPoint(int32_t x, int32_t y);

    bool IsDisabled() const { return mDisabled != 0; }
    bool IsVisible() const { return mVisible != 0; }
    int32_t GetState() const { return mState; }
    bool IsFocused() const { return mState == GIZMO_FOCUSED || mState == GIZMO_FOCUSED_DOWN; }
    void ApplySelection(bool on);
    void ApplyFocus(bool on);

    // A second frame (the menu file's fault, logged) replaces the first.
    void AttachFrame(Options_Frame* frame);
    Options_Frame* GetFrame() const { return mAttributes; }
    // The frame's texts: "" when empty, null without a frame.
    const char* GetFontName() const;
    const char* GetFontName2() const;
    const char* GetFontName3() const;
    const char* GetClickSoundName() const;
    const char* GetReleaseSoundName() const;
    const char* GetFocusSoundName() const;
    const char* GetDragSoundName() const;

    // The frame's surface picture of the state; null without a frame.
    Options_PictureFrames* GetFrameElement(int32_t state) const;
    // The state's animation: with the frame's time of its picture passed, the focus countdown
    // (its last step plays the focus sound) and the sub-frame step by the picture's rule (0
    // stops on the last picture, 1 loops). Whether the sub-frame moved.
    bool AdvanceStateAnimation();

    // A polygon showing the surface, named after it, at the gizmo's corner and of its size;
    // false for a null surface or when the engine refuses.
    bool AddPolygonFromSurface(Options_SourceSurface* surface, bool blended);
    bool AddPolygon(int32_t width, int32_t height, bool blended);
    Options_Polygon* FindPolygon(const char* name) const;
    int32_t GetPolygonCount() const;
    Options_Polygon* GetPolygon(int32_t index) const;
    // Polygon index moved and sized to the rectangle (each only when it differs) and drawn.
    bool DrawPolygon(int32_t index, int32_t top, int32_t bottom, int32_t left, int32_t right);
    // The polygon named after the surface, made when missing; null for a null surface or when
    // the engine refuses.
    Options_Polygon* GetSurfacePolygon(Options_SourceSurface* surface);
    // The surface's polygon (made when missing) at (x, y) and width x height, each changed only
    // when it differs, drawn; nothing without a surface or a target.
    void SetPolygonFromFrame(Options_SourceSurface* surface, zelkSurface* target, int32_t x, int32_t y,
                             int32_t width, int32_t height);
    // Frame element n (its first picture) drawn at (x, y) with its own size, or width x height
    // where those are above 0; false without the element, its surface or a target.
    bool DrawFrameElementAt(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height);
    // The manager unloads each polygon's surface; every polygon forgets its texture, bound again
    // when next drawn.
    void ReleasePolygonTextures();
    // Every polygon of the gizmo deleted.
    void ClearPolygons();
    // One polygon per surface picture of the frame, the list emptied first.
    void BuildPolygonsFromFrame();
    // BuildPolygonsFromFrame when the polygons are first asked for (drawn, counted, found,
    // added to or released), not now: most of the menus' pages are loaded and never shown, and
    // a page's polygons are a good part of what its gizmos hold.
    void BuildPolygonsFromFrameWhenUsed() { mFramePolygonsPending = true; }

    // Caption 1 in the current font as lines split at '|' (at most 24; empty pieces skipped),
    // spread evenly over the gizmo's height from point 0's offset, aligned as caption 2's first
    // letter says (C, L or R), else as GetMultilineAlignment. A line wider than the maximum
    // width squeezes the font for the lines after it; without a maximum the rectangle grows (or
    // shrinks) to fit the text. With lines drawn, the four values become the rectangle. 0.
    int32_t DrawMultilineCaption(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);

    // A caption alignment written as "l", "c" or "r" in any case: alignment becomes left, centre
    // or right, each gizmo kind giving its own numbers; any other text (or null) leaves it.
    static void TakeAlignmentLetter(const char* text, int32_t left, int32_t centre, int32_t right,
                                    int32_t& alignment);

    // The drawn-area values (top, bottom, left, right) widened to take in the rectangle t, b, l, r.
    static void WidenBounds(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right, int32_t t, int32_t b,
                            int32_t l, int32_t r);

    // Caption 1 takes the text literally when it differs from what it shows; -1 for null.
    int32_t SetCaptionIfChanged(const char* text);
    int32_t SetCaptionNumber(int32_t value);
    const char* GetCaptionText() const { return mCaption1.c_str(); }
    const LocalString& GetCaption(int32_t index) const;

    // index > 0 replaces the entry at that place (none: nothing); otherwise appends.
    void AddValueText(const char* text, int32_t index);
    const char* GetValueText(int32_t index) const;
    int32_t GetValueCount() const { return mValueTexts.Count(); }
    void ClearValueTexts() { mValueTexts.Clear(); }
    void AddFriendName(const char* name);
    // Null out of range.
    const char* GetFriendName(int32_t index) const;

    // Appended at each list's tail, owned.
    void AddClickAction(Options_Action* action);
    void AddReleaseAction(Options_Action* action);
    void AddFocusAction(Options_Action* action);
    void AddLostFocusAction(Options_Action* action);
    // Every action of the list in order; 0.
    int32_t RunClickActions();
    int32_t RunReleaseActions(int32_t argument);
    Options_Action* GetClickActions() const { return mClickActions; }
    Options_Action* GetReleaseActions() const { return mReleaseActions; }

    // The owner's switch to the page of that name without a fade; -1 without an owner.
    int32_t GoToPage(const char* name);

    OptionsScreens* mParentOptionsScreens = nullptr;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    uint8_t mDisabled = 0;
    uint8_t mVisible = 1;
    float mStateTime = 0.0f;
    int32_t mState = GIZMO_NORMAL;
    int32_t mSubFrame = 0;
    LocalString mCaption1;
    LocalString mCaption2;
    LocalString mCaption3;
    // The tool tip: the shared defaults (no lines) while the gizmo has none of its own.
    const Options_GizmoToolTip& GetToolTip() const;
    // The gizmo's own tool tip, made from the defaults when first asked for: few of the menus'
    // gizmos have one.
    Options_GizmoToolTip& EditToolTip();
    // Counts down the focus animation's steps; its last step plays the focus sound.
    int32_t mFocusCountdown = 0;
    // The place of the gizmo's class name in the application factory's table; 0 otherwise.
    int32_t mTypeIndex = 0;
    // Where a menu file defines the gizmo, for the reports of what the file got wrong: the
    // file's name and line. DefinedAt reads "\"file\", line N", or "" for one made in code.
    void SetDefinedAt(std::string_view file, int32_t line);
    std::string DefinedAt() const;

private:
    struct Point
    {
        int16_t x;
        int16_t y;
    };
    static void AppendAction(Options_Action*& list, Options_Action* action);
    static void DeleteActions(Options_Action*& list);
    // The picture, followed mSubFrame steps along its animation chain, drawn at the gizmo's
    // corner (plus its own left and top with offset).
    void DrawFramePicture(Options_PictureFrames* picture, zelkSurface* target, bool offset);
    // The polygons BuildPolygonsFromFrameWhenUsed put off, built now: every reader of the list
    // calls this first, so the list reads as though they had been built then.
    void BuildPendingPolygons() const;

    std::unique_ptr<Options_GizmoToolTip> mToolTip;
    PtrList<String> mValueTexts;
    PtrList<String> mFriendNames;
    PtrList<Options_Polygon> mPolygons;
    std::vector<Point> mPoints;
    Options_Gizmo* mNextSibling = nullptr;
    Options_Gizmo* mFirstChild = nullptr;
    int32_t mChildCount = 0;
    Options_Frame* mAttributes = nullptr;
    Options_Action* mClickActions = nullptr;
    Options_Action* mReleaseActions = nullptr;
    Options_Action* mFocusActions = nullptr;
    Options_Action* mLostFocusActions = nullptr;
    bool mLayoutDirty = false;
    bool mFramePolygonsPending = false;
    // The menu files' names are kept once each for the program's life (a few dozen), not in
    // each of their gizmos; null for a gizmo made in code.
    const std::string* mDefinedIn = nullptr;
    int32_t mDefinedLine = 0;
};

// Appends gizmo (its next-sibling link cleared) at the end of the sibling list from first.
void AppendSibling(Options_Gizmo*& first, Options_Gizmo* gizmo);

} // namespace qorv
