#include "app/ui/pages/Options_SummaryScrollBox.h"

#include "app/ui/OptionsScreens.h"
#include "platform/DataPath.h"

#include <new>

namespace qorv
{

namespace
{

// Which summary box lists the widgets of which kinds (inclusive ranges of type indices).
struct SummaryRow
{
    int32_t first;
    int32_t last;
    int32_t box;
};

constexpr SummaryRow kSummaryRows[] = {
    // The display summary: the unit and speed-unit boxes and the detail levels.
    {305, 307, Options_SummaryScrollBox::kAdvDisplay},
    {313, 315, Options_SummaryScrollBox::kAdvDisplay},
    {426, 427, Options_SummaryScrollBox::kAdvDisplay},
    {430, 431, Options_SummaryScrollBox::kAdvDisplay},
    {433, 439, Options_SummaryScrollBox::kAdvDisplay},
    {441, 444, Options_SummaryScrollBox::kAdvDisplay},
    {465, 466, Options_SummaryScrollBox::kAdvDisplay},
    // The difficulty summary: the driving aids, the AI realism slider and the damage slider,
    // which the multiplayer difficulty summary lists too.
    {272, 283, Options_SummaryScrollBox::kDifficulty},
    {252, 253, Options_SummaryScrollBox::kDifficulty},
    {253, 253, Options_SummaryScrollBox::kMPDifficulty},
    // The rules summary: fuel usage, private test day, flag rules, the race length sliders and
    // the race laps box.
    {300, 300, Options_SummaryScrollBox::kRules},
    {308, 308, Options_SummaryScrollBox::kRules},
    {451, 451, Options_SummaryScrollBox::kRules},
    {258, 258, Options_SummaryScrollBox::kRules},
    {852, 852, Options_SummaryScrollBox::kRules},
    {874, 874, Options_SummaryScrollBox::kRules},
};

} // namespace

Options_Gizmo* Options_SummaryScrollBox::Create(int32_t)
{
    return new (std::nothrow) Options_SummaryScrollBox();
}

int32_t Options_SummaryScrollBox::FindRow(const Options_Gizmo* gizmo) const
{
    for (int32_t i = 0; i < GetElementCount(); ++i)
    {
        const auto* row = dynamic_cast<const Options_GizmoElement*>(GetElement(i));
        if (row != nullptr && row->GetGizmo() == gizmo)
            return i;
    }
    return -1;
}

void Options_SummaryScrollBox::AddGizmoRow(Options_Gizmo* gizmo)
{
    if (gizmo == nullptr)
        return;
    const char* ownFriend = GetFriendName(0);
    const char* itsFriend = gizmo->GetFriendName(0);
    if (ownFriend == nullptr || itsFriend == nullptr || !platform::EqualsNoCase(ownFriend, itsFriend))
        return;
    // A listed gizmo's row measures the gizmo whenever the box lays out, so it has its size now.
    if (FindRow(gizmo) >= 0)
        return;
    auto* row = new (std::nothrow) Options_GizmoElement();
    if (row == nullptr)
        return;
    row->SetGizmo(gizmo);
    AddElement(row, false);
    RecalcLayout();
}

int32_t Options_SummaryScrollBox::BoxesOf(int32_t kind, int32_t (&boxes)[kMaxBoxesPerKind])
{
    int32_t count = 0;
    for (const SummaryRow& row : kSummaryRows)
    {
        if (kind >= row.first && kind <= row.last && count < kMaxBoxesPerKind)
            boxes[count++] = row.box;
    }
    return count;
}

void Options_SummaryScrollBox::ReportWidget(Options_Gizmo& gizmo, int32_t kind)
{
    int32_t boxes[kMaxBoxesPerKind];
    const int32_t count = BoxesOf(kind, boxes);
    OptionsScreens* manager = gizmo.mParentOptionsScreens != nullptr ? gizmo.mParentOptionsScreens : gOptionsObjectPtr;
    if (count == 0 || manager == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        if (auto* box = dynamic_cast<Options_SummaryScrollBox*>(manager->GetUniqueGizmo(boxes[i])))
            box->AddGizmoRow(&gizmo);
    }
}

} // namespace qorv
