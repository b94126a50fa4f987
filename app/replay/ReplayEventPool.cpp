/*
 * Builds the shared event pool on the first call, whatever the static initialisation order.
 */
#include "app/replay/ReplayEventPool.h"

namespace qorv
{

ReplayEventPool& gReplayEventPool = ReplayEventPool::Shared();

ReplayEventPool& ReplayEventPool::Shared()
{
    static ReplayEventPool pool;
    return pool;
}

} // namespace qorv
