/*
 * Runs a spin box for one server criterion, where value 0 means any and the real choices start at
 * 1. UpdateLayout reads the kind, sets the range and fills the value names in an order that makes
 * each name's index its value. Step changes the value, and RefreshValue clamps it and writes its
 * text. Each gizmo lists itself globally, which is how the apply and reset buttons reach its kind
 * and value.
 */
#include "app/ui/APP_ServerFilter.h"

#include "app/core/Dictionary.h"
#include "app/core/SessionName.h"
#include "app/player/VehicleClasses.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace qorv
{

std::vector<APP_ServerFilter*> gServerFilterGizmos;
char gServerNameFilter[ServerFilter::kMaxNameLength + 1] = {};

namespace
{

constexpr int32_t kSessionNames = 9;

} // namespace

APP_ServerFilter::APP_ServerFilter() : Options_VarSpinBox(0, false, kTypeIndex)
{
    gServerFilterGizmos.push_back(this);
}

APP_ServerFilter::~APP_ServerFilter()
{
    // Without this the apply and reset loops would follow a pointer to a destroyed gizmo.
    std::erase(gServerFilterGizmos, this);
}

int32_t APP_ServerFilter::MaximumOf(int32_t kind)
{
    switch (kind)
    {
    case kPingLimitKind:
        return 600;
    case SERVER_FILTER_CLASS:
    case SERVER_FILTER_DIFFICULTY:
        return 3;
    case SERVER_FILTER_SESSION:
        return 9;
    case SERVER_FILTER_NUMBER_A:
    case SERVER_FILTER_NUMBER_B:
    case SERVER_FILTER_NUMBER_C:
        return 51;
    case SERVER_FILTER_FLAG_A:
    case SERVER_FILTER_FLAG_B:
        return 2;
    default:
        return 0;
    }
}

void APP_ServerFilter::UpdateLayout()
{
    ClearValueTexts();
    mFilterKind = std::atoi(mCaption2.c_str());
    mFilterValue = 0;
    mBoundValue = &mFilterValue;
    mMin = 0;
    mMax = MaximumOf(mFilterKind);
    mStepUp = mMax > 0 ? 1 : 0;
    mStepDown = mStepUp;
    // Must be added first: it takes index 0 and moves the names that follow to 1 and up.
    if (mMax > 0)
        AddValueText("ANY", 0);
    switch (mFilterKind)
    {
    case SERVER_FILTER_CLASS:
        for (int32_t n = 0; n < 3; ++n)
        {
            const char* name = gVehPreFilter.GetClassShortName(n);
            // A missing name still takes its place as an empty text, so the later classes keep
            // their indices.
            AddValueText(name != nullptr ? name : "", 0);
        }
        break;
    case SERVER_FILTER_DIFFICULTY:
        for (const char* name : {"NOVICE", "SEMI-PRO", "PROFESSIONAL"})
            AddValueText(name, 0);
        break;
    case SERVER_FILTER_SESSION:
        // Types count from 1, so the value equals the session type and needs no shift when
        // applied.
        for (int32_t type = 1; type <= kSessionNames; ++type)
            AddValueText(GetSessionName(type, true, true), 0);
        break;
    case SERVER_FILTER_FLAG_A:
    case SERVER_FILTER_FLAG_B:
        AddValueText("NO", 0);
        AddValueText("YES", 0);
        break;
    default:
        break;
    }
    RefreshValue();
}

void APP_ServerFilter::Step(bool increase)
{
    if (mFilterKind != kPingLimitKind)
    {
        Options_VarSpinBox::Step(increase);
        RefreshValue();
        return;
    }
    const int32_t* const first = std::begin(kPingLadder);
    const int32_t* const last = std::end(kPingLadder);
    if (increase)
    {
        // The first rung above the value: 100 goes to 150, and 600 stays at 600.
        const int32_t* next = std::upper_bound(first, last, mFilterValue);
        mFilterValue = next != last ? *next : *(last - 1);
    }
    else
    {
        // The last rung below the value: 100 goes to 50, and 0 stays at 0.
        const int32_t* below = std::lower_bound(first, last, mFilterValue);
        mFilterValue = below != first ? *(below - 1) : *first;
    }
    RefreshValue();
}

std::string APP_ServerFilter::ValueText(int32_t value) const
{
    if (mMax <= 0)
        return "";
    if (value == 0)
        return gDictionary.Translate("ANY");
    switch (mFilterKind)
    {
    case kPingLimitKind:
    case SERVER_FILTER_NUMBER_A:
    case SERVER_FILTER_NUMBER_C:
        return std::to_string(value);
    case SERVER_FILTER_NUMBER_B:
        // Shifted by one because 0 is taken by "any": value 1 shows 0 and value 51 shows 50.
        return std::to_string(value - 1);
    default:
    {
        const char* text = GetValueText(value);
        return text != nullptr ? gDictionary.Translate(text) : "";
    }
    }
}

void APP_ServerFilter::RefreshValue()
{
    // The reset button writes the value directly, so the text is rebuilt from it here. The inner
    // maximum keeps the upper bound from falling below the lower one, which std::clamp requires.
    mFilterValue = std::clamp(mFilterValue, mMin, std::max(mMin, mMax));
    SetText(ValueText(mFilterValue).c_str());
}

} // namespace qorv
