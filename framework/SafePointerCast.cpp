/*
 * Names the two types of a failed pointer cast in readable form and reports them through an
 * assertion.
 */
#include "framework/SafePointerCast.h"

#include "framework/DialogAssert.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace qorv
{

std::string typeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // A name that cannot be demangled is reported in its mangled form.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void reportUnrelatedCast(const std::type_info& from, const std::type_info& to)
{
    DIALOG_ASSERT_TEXT(false, "Cannot cast from type '" << typeName(from) << "' to '" << typeName(to)
                                                        << "' the types are not related!");
}

} // namespace qorv
