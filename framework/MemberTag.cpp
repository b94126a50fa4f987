/*
 * Derives a serialisation key from an identifier by dropping a member's prefix and replacing
 * non-letters.
 */
#include "framework/MemberTag.h"

#include "framework/DialogAssert.h"

namespace qorv
{

MemberTag::MemberTag(const std::string& identifier, bool isMember) : m_identifier(identifier)
{
    if (isMember)
    {
        DIALOG_ASSERT(m_identifier.length() > 2 && m_identifier[0] == 'm' && m_identifier[1] == '_');
        m_identifier.erase(0, 2);
    }
    // Digits are replaced too, so m_list1 and m_list2 share the key list_.
    for (char& c : m_identifier)
    {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            c = '_';
    }
}

} // namespace qorv
