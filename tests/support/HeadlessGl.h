// One headless OpenGL context (EGL on Mesa's software renderer) for the tests of a binary,
// made on first use; tests skip with the reason when the machine has none.
#pragma once

#include "platform/EglContext.h"

#include <memory>
#include <string>

namespace test
{

// The context, or null with the reason in *reason.
inline platform::EglContext* HeadlessGl(std::string* reason)
{
    static std::string failure;
    static const std::unique_ptr<platform::EglContext> context = platform::EglContext::Create(&failure);
    if (context == nullptr && reason != nullptr)
        *reason = "No headless OpenGL: " + failure;
    return context.get();
}

} // namespace test
