// The summary boxes of the option pages (the display, joystick, difficulty and rules summaries and
// their multiplayer twins, one class for the nine single-instance kinds): a scroll box listing the
// option widgets of its page, each row hosting the widget itself, so the widget is operated in
// the list. The widgets report themselves when they are laid out (the variable-bound spin boxes,
// the on/off and fraction spin boxes and the value sliders do so by their kind, through
// ReportWidget); the box takes only widgets whose friend gizmo has the name of its own, the
// friend standing on the same page.
#pragma once

#include "app/ui/pages/Options_LiveRowScrollBox.h"

#include <cstdint>

namespace qorv
{

class Options_SummaryScrollBox : public Options_LiveRowScrollBox
{
public:
    // The summary boxes' type indices.
    static constexpr int32_t kAdvDisplay = 7;
    static constexpr int32_t kDifficulty = 11;
    static constexpr int32_t kMPDifficulty = 12;
    static constexpr int32_t kRules = 13;
    // At most this many boxes list a widget of one kind.
    static constexpr int32_t kMaxBoxesPerKind = 2;

    static Options_Gizmo* Create(int32_t);

    // A row for the gizmo, appended and the box laid out again; a gizmo already listed keeps its
    // row, which takes the gizmo's size as it is now. Nothing unless both have a friend gizmo and
    // the friends' names are equal.
    void AddGizmoRow(Options_Gizmo* gizmo);
    // The row hosting the gizmo; -1 for none.
    int32_t FindRow(const Options_Gizmo* gizmo) const;

    // The type indices of the summary boxes that list widgets of the kind, into boxes; their
    // number (0 for a kind no summary lists).
    static int32_t BoxesOf(int32_t kind, int32_t (&boxes)[kMaxBoxesPerKind]);
    // The gizmo reported to each summary box of its kind that its manager has.
    static void ReportWidget(Options_Gizmo& gizmo, int32_t kind);
};

} // namespace qorv
