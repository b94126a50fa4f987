/*
 * Keeps two fixed arrays, each with a count, and a flag for sending to all. Entries past a count
 * are leftovers that are not read, so Reset only zeroes the counts, and a removal closes the gap
 * by moving later entries down. Changing the identities leaves the flag alone, but adding an
 * address turns it off.
 */
#include "engine/network/SendList.h"

#include "framework/DialogAssert.h"

#include <algorithm>

void SendList::Reset()
{
    mAll = false;
    mAddressCount = 0;
    mNodeCount = 0;
}

bool SendList::RemoveNode(NODEID node)
{
    NODEID* end = mNodes + mNodeCount;
    NODEID* found = std::find(mNodes, end, node);
    if (found != end)
    {
        // Removing 7 from 4, 7, 9 copies 9 over it, and the lowered count drops the leftover 9.
        // The all flag stays, so ContainsNode may still give true.
        std::copy(found + 1, end, found);
        --mNodeCount;
    }
    return true;
}

bool SendList::AddNode(NODEID node)
{
    if (std::find(mNodes, mNodes + mNodeCount, node) != mNodes + mNodeCount)
        return true;
    if (mNodeCount == kMostNodes)
    {
        DIALOG_ASSERT_TEXT(mNodeCount < kMostNodes, "!\"Send list full: node not added\"");
        return false;
    }
    mNodes[mNodeCount++] = node;
    return false;
}

bool SendList::ContainsNode(NODEID node) const
{
    return mAll || std::find(mNodes, mNodes + mNodeCount, node) != mNodes + mNodeCount;
}

NODEID SendList::NodeAt(int32_t index) const
{
    return index >= 0 && index < mNodeCount ? mNodes[index] : NODEID_UNKNOWN;
}

bool SendList::CopyFrom(const SendList* other)
{
    if (other == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "!\"other sendlist should not be null in list copy\"");
        return false;
    }
    if (other == this)
        return true;
    mAll = other->mAll;
    mAddressCount = other->mAddressCount;
    std::copy(other->mAddresses, other->mAddresses + mAddressCount, mAddresses);
    mNodeCount = other->mNodeCount;
    std::copy(other->mNodes, other->mNodes + mNodeCount, mNodes);
    return true;
}

bool SendList::AddAddress(const WSAddress& address)
{
    // Cleared before the room check, so even a refused address ends sending to all.
    mAll = false;
    if (mAddressCount == kMostAddresses)
    {
        DIALOG_ASSERT_TEXT(mAddressCount < kMostAddresses, "!\"Send list full: address not added\"");
        return false;
    }
    mAddresses[mAddressCount++] = address;
    return true;
}

const WSAddress* SendList::AddressAt(int32_t index) const
{
    // The pointer is into the array, so a later RemoveAddressAt can put another address under it.
    return index >= 0 && index < mAddressCount ? &mAddresses[index] : nullptr;
}

void SendList::RemoveAddressAt(int32_t index)
{
    if (index < 0 || index >= mAddressCount)
        return;
    std::copy(mAddresses + index + 1, mAddresses + mAddressCount, mAddresses + index);
    --mAddressCount;
}
