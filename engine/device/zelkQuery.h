// A named hardware occlusion query of the device: the owner issues its begin, draws, issues its
// end and polls the result in a later frame. A device reset takes the driver's query away; the
// record stays and reports that until its owner makes a new one.
#pragma once

#include "platform/GraphicsDriver.h"

#include <cstdint>

constexpr int32_t ZELK_QUERY_NAME_SIZE = 64;

struct zelkQuery
{
    // At most 63 characters; "UnnamedQuery" for none.
    zelkQuery(const char* name, int32_t type, platform::GraphicsDriver* driver);

    // 0, or -1 with the last error set: the query is issued already, or has no driver query.
    int32_t Begin();
    // 0 (the query stays issued until its result is taken), or -1.
    int32_t End();
    // 0 with the result in data (size bytes, at most 4 filled) once it is there, which ends
    // the issue; -1 while it is not ready (the query stays issued) or on failure.
    int32_t GetResult(void* data, int32_t size, int32_t flush);
    // Releases the driver's query and ends any issue.
    void ReleaseHardware();

    char mName[ZELK_QUERY_NAME_SIZE] = {};
    int32_t mType = 0;
    platform::GraphicsHandle mQuery = 0;
    bool mIssued = false;

private:
    // With a driver query "Query already issued for %s" (issued) or "No pending query for %s";
    // without one "No hw query object for %s". -1.
    int32_t Refuse(bool issued);

    platform::GraphicsDriver* mDriver = nullptr;
};
