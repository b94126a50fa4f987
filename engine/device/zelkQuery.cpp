/*
 * Takes a driver query through Begin, End and GetResult in that order, guarded by mIssued: Begin
 * sets it, End leaves it set, and a successful GetResult clears it so that Begin is accepted
 * again. The handle in mQuery is not created here, and while it is 0 all three steps are refused.
 */
#include "engine/device/zelkQuery.h"

#include "engine/device/zelkLastError.h"
#include "engine/util/StringUtil.h"

#include <cstring>

zelkQuery::zelkQuery(const char* name, int32_t type, platform::GraphicsDriver* driver) : mType(type), mDriver(driver)
{
    CopyOut(mName, sizeof(mName), name != nullptr ? name : "UnnamedQuery");
}

int32_t zelkQuery::Refuse(bool issued)
{
    if (mQuery != 0 && issued)
        ZelkSetLastError(this, -1, "Query already issued for %s", mName);
    else if (mQuery != 0)
        ZelkSetLastError(this, -1, "No pending query for %s", mName);
    else
        ZelkSetLastError(this, -1, "No hw query object for %s", mName);
    return -1;
}

int32_t zelkQuery::Begin()
{
    if (mQuery == 0 || mIssued)
        return Refuse(mIssued);
    if (mDriver->IssueQuery(mQuery, platform::GISSUE_BEGIN) != platform::GRAPHICS_OK)
    {
        ZelkSetLastError(this, -1, "Error issuing query begin.");
        return -1;
    }
    mIssued = true;
    return 0;
}

int32_t zelkQuery::End()
{
    if (mQuery == 0 || !mIssued)
        return Refuse(mIssued);
    if (mDriver->IssueQuery(mQuery, platform::GISSUE_END) != platform::GRAPHICS_OK)
    {
        ZelkSetLastError(this, -1, "Error issuing query end.");
        return -1;
    }
    return 0;
}

int32_t zelkQuery::GetResult(void* data, int32_t size, int32_t flush)
{
    if (mQuery == 0 || !mIssued)
        return Refuse(mIssued);
    uint32_t result = 0;
    // A result that is not ready yet also leaves here, so no last error is set, and mIssued stays
    // true for the next poll.
    if (mDriver->GetQueryData(mQuery, &result, flush != 0) != platform::GRAPHICS_OK)
        return -1;
    // A size of 2 fills two bytes; a size of 8 fills four and leaves the rest untouched. With null
    // data the result is dropped, yet the issue still ends.
    if (data != nullptr && size > 0)
        std::memcpy(data, &result, size < static_cast<int32_t>(sizeof(result)) ? static_cast<size_t>(size)
                                                                                 : sizeof(result));
    mIssued = false;
    return 0;
}

void zelkQuery::ReleaseHardware()
{
    if (mQuery != 0)
        mDriver->ReleaseResource(mQuery);
    mQuery = 0;
    mIssued = false;
}
