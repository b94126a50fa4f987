// Modal message boxes. The running back end decides how a box reaches the user;
// the headless one has no screen, prints the box to stderr and reports that it
// could not be shown.
#pragma once

#include <string>

namespace platform
{

// Style bits, combined with |.
enum MessageBoxStyle : unsigned
{
    BOX_OK = 0x0,
    BOX_YESNO = 0x4,
    BOX_ICONWARNING = 0x30,
    BOX_ICONINFORMATION = 0x40,
    BOX_DEFBUTTON2 = 0x100,
};

// What a box returns: the button chosen, or BOX_FAILED when it could not be shown.
enum MessageBoxResult : int
{
    BOX_FAILED = 0,
    BOX_RESULT_OK = 1,
    BOX_RESULT_YES = 6,
    BOX_RESULT_NO = 7,
};

class MessageBoxBackend
{
public:
    virtual ~MessageBoxBackend() = default;
    virtual int Show(const std::string& caption, const std::string& text, unsigned style) = 0;
};

// Shows a modal box with no owner window through the installed back end.
int ShowMessageBox(const std::string& caption, const std::string& text, unsigned style);

// Installs a back end (null restores the headless one) and returns the previous one.
// The caller keeps ownership.
MessageBoxBackend* SetMessageBoxBackend(MessageBoxBackend* backend);

} // namespace platform
