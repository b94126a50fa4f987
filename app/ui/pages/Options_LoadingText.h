// "APP_LoadingGizmo": "Loading" with dots that count from none to nine once a second, by the
// graphics engine's load timer.
#pragma once

#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_LoadingText : public Options_Text
{
public:
    Options_LoadingText() : Options_Text(1, -1) {}

    // "Loading" and the tenths of the second's dots.
    static std::string CaptionAt(double seconds);
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
};

} // namespace qorv
