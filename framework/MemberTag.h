// The key under which a member is serialised, made from its name: m_root gives root.
#pragma once

#include <string>

namespace qorv
{

class MemberTag
{
public:
    // For a member (isMember) the "m_" prefix is checked and dropped; then every character
    // but the letters A to Z and a to z becomes '_'. m_list2 gives list_, my.key (not a
    // member) gives my_key. A member name of fewer than two characters gives the empty key.
    MemberTag(const std::string& identifier, bool isMember);

    const std::string& str() const { return m_identifier; }

private:
    std::string m_identifier;
};

} // namespace qorv
