// The names a storage accepts: relative to its root and staying below it.
#pragma once

#include <string>

namespace qorv
{

// False for an absolute name ("/x", "\x"), a drive prefix ("C:x") and any ".." component,
// with either separator. The empty name (the root itself) is accepted.
bool isNameBelowRoot(const std::string& name);

} // namespace qorv
