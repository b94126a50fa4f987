// The select box's sort: each row's key read once, then a stable sort; rows without the column
// are merged back where the one-pass-per-row selection of the best remaining row puts them.
#include "app/ui/Options_SelectBox.h"

#include "app/ui/Options_SelectBoxItem.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace qorv
{

namespace
{

struct SortRow
{
    Options_SelectBoxItem* row;
    int32_t place;
    long number;
    char text[Options_SelectBox::kColumnTextSize];
};

// Whether key a goes strictly before key b.
bool Before(int32_t sortType, const SortRow& a, const SortRow& b)
{
    switch (sortType)
    {
    case SORT_NUMBER_UP:
        return a.number < b.number;
    case SORT_NUMBER_DOWN:
        return a.number > b.number;
    case SORT_TEXT_UP:
        return strcasecmp(a.text, b.text) < 0;
    case SORT_TEXT_DOWN:
        return strcasecmp(a.text, b.text) > 0;
    default:
        return false;
    }
}

} // namespace

void Options_SelectBox::SortItems(int32_t sortType, int32_t column)
{
    const int32_t count = GetCount();
    if (count < 2)
        return;
    Options_SelectBoxItem* selected = GetSelectedItem();
    std::vector<SortRow> keyed;
    std::vector<Options_SelectBoxItem*> without;
    keyed.reserve(static_cast<size_t>(count));
    int32_t place = 0;
    for (Options_Gizmo* gizmo = GetFirstChild(); gizmo != nullptr; gizmo = gizmo->GetNextSibling(), ++place)
    {
        auto* row = static_cast<Options_SelectBoxItem*>(gizmo);
        SortRow entry{row, place, 0, {}};
        bool hasKey = true;
        if (column >= 0)
            hasKey = SelectBoxColumn(row->GetCaptionText(), column, entry.text, kColumnTextSize);
        else
            CopyOut(entry.text, sizeof entry.text, row->GetCaptionText());
        if (hasKey)
        {
            entry.number = std::atol(entry.text);
            keyed.push_back(entry);
        }
        else
        {
            without.push_back(row);
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [sortType](const SortRow& a, const SortRow& b) { return Before(sortType, a, b); });
    // A row without the column is taken when it is the first row left and no row left with the
    // column goes before an empty key; the rows left with the column keep their earliest place.
    std::vector<int32_t> earliest(keyed.size() + 1, count);
    for (size_t i = keyed.size(); i-- > 0;)
        earliest[i] = std::min(earliest[i + 1], keyed[i].place);
    SortRow empty{nullptr, 0, 0, {}};
    std::vector<Options_SelectBoxItem*> order;
    order.reserve(static_cast<size_t>(count));
    size_t k = 0;
    size_t w = 0;
    std::vector<int32_t> withoutPlace;
    place = 0;
    for (Options_Gizmo* gizmo = GetFirstChild(); gizmo != nullptr; gizmo = gizmo->GetNextSibling(), ++place)
    {
        if (w < without.size() && gizmo == without[w])
        {
            withoutPlace.push_back(place);
            ++w;
        }
    }
    w = 0;
    while (k < keyed.size() || w < without.size())
    {
        const bool takeWithout =
            w < without.size() &&
            (k == keyed.size() || (withoutPlace[w] < earliest[k] && !Before(sortType, keyed[k], empty)));
        order.push_back(takeWithout ? without[w++] : keyed[k++].row);
    }
    while (GetFirstChild() != nullptr)
        RemoveChild(GetFirstChild());
    for (size_t i = order.size(); i-- > 0;)
        AddChild(order[i], true);
    mSelected = -1;
    for (size_t i = 0; selected != nullptr && i < order.size(); ++i)
    {
        if (order[i] == selected)
            mSelected = static_cast<int32_t>(i);
    }
}

} // namespace qorv
