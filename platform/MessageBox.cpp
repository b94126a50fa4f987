/*
 * Passes each box to the installed back end through an atomic pointer that is never null; until
 * one is installed, the headless one prints the text and returns at once.
 */
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace platform
{
namespace
{

class HeadlessMessageBox : public MessageBoxBackend
{
public:
    int Show(const std::string& caption, const std::string& text, unsigned) override
    {
        // Texts are written with Windows line ends; a terminal wants line feeds alone.
        std::string plain = "[" + caption + "] ";
        for (const char c : text)
        {
            if (c != '\r')
                plain += c;
        }
        std::fprintf(stderr, "%s\n", plain.c_str());
        // No button was chosen, so the caller must decide without an answer.
        return BOX_FAILED;
    }
};

HeadlessMessageBox sHeadless;
std::atomic<MessageBoxBackend*> sMessageBoxBackend{&sHeadless};

} // namespace

int ShowMessageBox(const std::string& caption, const std::string& text, unsigned style)
{
    return sMessageBoxBackend.load()->Show(caption, text, style);
}

MessageBoxBackend* SetMessageBoxBackend(MessageBoxBackend* backend)
{
    MessageBoxBackend* previous = sMessageBoxBackend.exchange(backend ? backend : &sHeadless);
    // The headless back end is reported as null, so passing the result back to this function
    // restores what was there before.
    return previous == &sHeadless ? nullptr : previous;
}

} // namespace platform
