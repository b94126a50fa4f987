// The id of a resource: empty, absolute ("/boot_storage", "/id_12") or relative
// ("textures/road", made absolute with operator+). Lower-case letters, digits, "-", "_"
// and "." in components separated by "/". A component is never "." or "..", so an id
// cannot climb out of the storage or folder it names something in.
#pragma once

#include "framework/DialogAssert.h"

#include <string>

namespace qorv
{

class ResourceId
{
public:
    ResourceId() = default;
    // The text unchanged (no case change); an invalid text reports and gives the empty id.
    ResourceId(const std::string& text);
    ResourceId(const char* text);
    virtual ~ResourceId() = default;
    ResourceId(const ResourceId&) = default;
    ResourceId& operator=(const ResourceId&) = default;

    // The text in lower case, then as assign.
    void set(const std::string& text);
    void assign(const std::string& text);

    std::string str() const;
    bool empty() const { return m_text.empty(); }
    bool operator<(const ResourceId& other) const { return m_text < other.m_text; }

    // True for the empty text and for absolute ids.
    static bool isValidId(const std::string& text);
    static bool isRelativeId(const std::string& text);

    // The absolute id + "/" + the relative text.
    friend ResourceId operator+(const ResourceId& id, const std::string& relativeId)
    {
        DIALOG_ASSERT(isValidId(id.str()));
        DIALOG_ASSERT(isRelativeId(relativeId));
        return ResourceId(id.str() + "/" + relativeId);
    }

private:
    std::string m_text;
};

} // namespace qorv
