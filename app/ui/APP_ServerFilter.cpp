#include "app/ui/APP_ServerFilter.h"

#include <algorithm>
#include <cstdlib>

namespace qorv
{

std::vector<APP_ServerFilter*> gServerFilterGizmos;
char gServerNameFilter[ServerFilter::kMaxNameLength + 1] = {};

APP_ServerFilter::APP_ServerFilter() : Options_VarSpinBox(0, false, kTypeIndex)
{
    gServerFilterGizmos.push_back(this);
}

APP_ServerFilter::~APP_ServerFilter()
{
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
    mFilterKind = std::atoi(mCaption2.c_str());
    mFilterValue = 0;
    mBoundValue = &mFilterValue;
    mMin = 0;
    mMax = MaximumOf(mFilterKind);
    mStepUp = mMax > 0 ? 1 : 0;
    mStepDown = mStepUp;
}

} // namespace qorv
