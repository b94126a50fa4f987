/*
 * Keeps a menu object's place, client area and name. The client edges are stored as offsets from
 * the left and top, so the functions that move the object touch only the four outer edges and the
 * client area follows by itself. The outer rectangle therefore has to be set before the client
 * rectangle.
 */
#include "app/ui/Options_Object.h"

#include "platform/AsciiCase.h"

#include <string>

namespace qorv
{

namespace
{

// Only all four offsets at -1 mean none; a single -1 is an ordinary offset.
bool ObjectHasNoClientRect(const Options_Object& object)
{
    return object.mClientLeft == -1 && object.mClientTop == -1 && object.mClientRight == -1 &&
           object.mClientBottom == -1;
}

} // namespace

int32_t Options_Object::GetClientLeft() const
{
    return ObjectHasNoClientRect(*this) ? -1 : mLeft + mClientLeft;
}

int32_t Options_Object::GetClientTop() const
{
    return ObjectHasNoClientRect(*this) ? -1 : mTop + mClientTop;
}

int32_t Options_Object::GetClientRight() const
{
    return ObjectHasNoClientRect(*this) ? -1 : mLeft + mClientRight;
}

int32_t Options_Object::GetClientBottom() const
{
    return ObjectHasNoClientRect(*this) ? -1 : mTop + mClientBottom;
}

bool Options_Object::HitTest(int32_t x, int32_t y) const
{
    return mLeft <= x && x <= mRight && mTop <= y && y <= mBottom;
}

void Options_Object::SetRect(int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    mTop = top;
    mBottom = bottom;
    mLeft = left;
    mRight = right;
}

void Options_Object::SetClientRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // With the left at 100, a client left of 110 is kept as 10; after a move to 300 it reads back
    // as 310.
    mClientLeft = left - mLeft;
    mClientTop = top - mTop;
    mClientRight = right - mLeft;
    mClientBottom = bottom - mTop;
}

void Options_Object::MoveTo(int32_t x, int32_t y)
{
    MoveRectBy(x - mLeft, y - mTop);
}

void Options_Object::SetSize(int32_t width, int32_t height)
{
    mRight = mLeft + width;
    mBottom = mTop + height;
}

void Options_Object::MoveRectBy(int32_t dx, int32_t dy)
{
    mTop += dy;
    mBottom += dy;
    mLeft += dx;
    mRight += dx;
}

void Options_Object::SetName(const char* name)
{
    if (name == nullptr)
        return;
    std::string upper = name;
    // Only a to z change, whatever the locale.
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    mName = upper.c_str();
}

bool Options_Object::HasName(const char* name) const
{
    return name != nullptr && platform::EqualsAsciiNoCase(mName.c_str(), name);
}

} // namespace qorv
