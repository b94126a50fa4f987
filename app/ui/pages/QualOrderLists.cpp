#include "app/ui/pages/QualOrderLists.h"

#include "framework/DialogAssert.h"

namespace qorv
{

QualOrderList gQualOrderLists[2] = {};

namespace
{

// No code fills the lists before the ordering page is first used: they start empty.
struct EmptyAtStart
{
    EmptyAtStart() { ClearQualOrderLists(); }
};
const EmptyAtStart sEmptyAtStart;

} // namespace

int32_t QualOrderCount(const QualOrderList& list)
{
    for (int32_t i = 0; i < kQualOrderListSize; ++i)
    {
        if (list[i] == -1)
            return i;
    }
    return kQualOrderListSize;
}

int32_t QualOrderRemove(QualOrderList& list, int32_t index)
{
    DIALOG_ASSERT_TEXT(index >= 0 && index < kQualOrderListSize, "( index >= 0 ) && ( index < (104) )");
    if (index < 0 || index >= kQualOrderListSize)
        return -1;
    const int32_t value = list[index];
    for (int32_t i = index; i + 1 < kQualOrderListSize; ++i)
        list[i] = list[i + 1];
    list[kQualOrderListSize - 1] = -1;
    return value;
}

bool QualOrderInsert(QualOrderList& list, int32_t value, int32_t position)
{
    DIALOG_ASSERT(value >= 0);
    const int32_t count = QualOrderCount(list);
    DIALOG_ASSERT_TEXT(count < kQualOrderListSize, "(104) > listCount");
    // A full list takes nothing: an entry pushed off its end would leave both lists.
    if (value < 0 || count >= kQualOrderListSize)
        return false;
    if (position < 0 || position > count)
        position = count;
    for (int32_t i = count; i > position; --i)
        list[i] = list[i - 1];
    list[position] = value;
    return true;
}

void ClearQualOrderLists()
{
    for (QualOrderList& list : gQualOrderLists)
    {
        for (int32_t& entry : list)
            entry = -1;
    }
}

} // namespace qorv
