// The class check list ("App_Sexbox_FieldSelect"): a row per special class of the game
// database, checked while the class is allowed. A press in the check column switches the row's
// class on or off (never the last one, nor off to classes that admit no car) and rebuilds the
// filtered vehicle list; the other button's press makes the row's class the only one. Either way
// the player's car is kept when the classes still admit it, else the filter's first car is
// taken. The list rebuilds itself when the game database changes and scrolls by whole rows.
#pragma once

#include "app/ui/pages/Options_LiveRowScrollBox.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

// One class of the list: its display name beside the box's check picture (frame element 6, shown
// while the class is allowed).
class Options_ClassRow : public Options_ScrollBoxElement
{
public:
    // Space between the check picture and the name.
    static constexpr int32_t kTextGap = 4;

    // The frame font (1 to 3) of a row's name by its display state and marked byte.
    static int32_t FontFor(int32_t displayState, bool marked);

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void DrawAt(int32_t x, int32_t y) override;

    String mClassName;
    uint8_t mChecked = 0;
    uint8_t mMarked = 0;
    int32_t mDisplayState = 0;

private:
    const char* FontName() const;
    bool MeasureName(int32_t* width, int32_t* height) const;
    int32_t PictureWidth() const;
    int32_t PictureHeight() const;
};

class Options_FieldSelectBox : public Options_LiveRowScrollBox
{
public:
    // The frame element of the check picture.
    static constexpr int32_t kCheckPicture = 6;

    static Options_Gizmo* Create(int32_t);

    // The rows anew from the classes of the game database in force, which is remembered.
    void Rebuild();
    // The class of the row under the pointer switched on or off; false when the pointer is on
    // no row or the change was refused.
    bool ToggleRowUnderPointer();
    // The class of the row under the pointer made the only one (refused for a class that admits
    // no car), then the rows rebuilt.
    void SelectRowUnderPointer();

    // The scroll box's layout, scrolling by whole rows.
    void UpdateLayout() override;
    // Back to the top and rebuilt.
    void OnPageEnter() override;
    // A press in the check column (right of frame point 4, left of frame point 0) toggles.
    int32_t OnClick() override;
    int32_t OnRightClick() override;
    // Rebuilt when the game database changed.
    void Update() override;

    String mShownGDB;

private:
    // Back to the top; the pointer's row forgotten.
    void Reset();
    Options_ClassRow* RowUnderPointerOrNone();
};

} // namespace qorv
