// Lines typed on a descriptor (the standard input by default), read without waiting: an
// operator's console for a program whose loop must not stop for the keyboard.
#pragma once

#include <string>
#include <vector>

namespace platform
{

class LineInput
{
public:
    explicit LineInput(int descriptor = 0) : mDescriptor(descriptor) {}

    // The complete lines that arrived since the last call, without their line ends; a line
    // longer than kMaxLine is cut there. Nothing once the input has ended or failed.
    static constexpr size_t kMaxLine = 1024;
    std::vector<std::string> TakeLines();
    // The input has ended (end of file, a closed terminal) or cannot be read.
    bool IsClosed() const { return mClosed; }

private:
    int mDescriptor;
    bool mClosed = false;
    std::string mPartial;
};

} // namespace platform
