// The root of every menu object (layers, pages, gizmos): a rectangle in menu units of the
// 1024 x 768 screen, both edges inclusive, a client rectangle kept as offsets from its left
// and top (-1 none), and an upper-case name.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_Object
{
public:
    Options_Object() = default;
    virtual ~Options_Object() = default;
    Options_Object(const Options_Object&) = delete;
    Options_Object& operator=(const Options_Object&) = delete;

    // The client rectangle's edges, absolute; -1 when the object has none.
    virtual int32_t GetClientLeft() const;
    virtual int32_t GetClientTop() const;
    virtual int32_t GetClientRight() const;
    virtual int32_t GetClientBottom() const;
    // Inside the rectangle, edges included.
    virtual bool HitTest(int32_t x, int32_t y) const;

    void SetRect(int32_t top, int32_t bottom, int32_t left, int32_t right);
    // Absolute edges, kept relative to the left and top.
    void SetClientRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The size kept.
    void MoveTo(int32_t x, int32_t y);
    void SetSize(int32_t width, int32_t height);
    void MoveRectBy(int32_t dx, int32_t dy);
    // Upper-cased; null is ignored.
    void SetName(const char* name);
    const char* GetName() const { return mName.c_str(); }
    // Case-insensitive, as every menu name is compared.
    bool HasName(const char* name) const;

    int32_t mTop = 0;
    int32_t mBottom = 0;
    int32_t mLeft = 0;
    int32_t mRight = 0;
    int32_t mClientLeft = -1;
    int32_t mClientTop = -1;
    int32_t mClientRight = -1;
    int32_t mClientBottom = -1;

private:
    String mName;
};

} // namespace qorv
