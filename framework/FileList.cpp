/*
 * Copies of an iterator share one state object through a safe pointer, so advancing one moves the
 * others; an iterator with no state left equals only another without one.
 */
#include "framework/FileList.h"

namespace qorv
{

FileList::Iterator::Iterator(const SafePointer<IteratorImplementation>& iteratorImplementation)
    : m_iteratorImplementation(iteratorImplementation)
{
    DIALOG_ASSERT(m_iteratorImplementation.get());
}

FileList::Iterator& FileList::Iterator::operator++()
{
    if (IteratorImplementation* state = m_iteratorImplementation.get())
        state->next();
    return *this;
}

bool FileList::Iterator::operator==(const Iterator& other) const
{
    IteratorImplementation* state = m_iteratorImplementation.get();
    return state ? state->equals(other.m_iteratorImplementation) : !other.m_iteratorImplementation.isValid();
}

} // namespace qorv
