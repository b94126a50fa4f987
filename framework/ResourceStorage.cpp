/*
 * Hands out the installing manager, asserting first that one was set.
 */
#include "framework/ResourceStorage.h"

#include "framework/DialogAssert.h"

namespace qorv
{

ResourceManager* ResourceStorage::getManager() const
{
    DIALOG_ASSERT(m_manager);
    return m_manager;
}

} // namespace qorv
