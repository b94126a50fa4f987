#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace platform
{
namespace
{

class HeadlessMessageBox : public MessageBoxBackend
{
public:
    int Show(const std::string& caption, const std::string& text, unsigned) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return BOX_FAILED;
    }
};

HeadlessMessageBox sHeadless;
std::atomic<MessageBoxBackend*> sBackend{&sHeadless};

} // namespace

int ShowMessageBox(const std::string& caption, const std::string& text, unsigned style)
{
    return sBackend.load()->Show(caption, text, style);
}

MessageBoxBackend* SetMessageBoxBackend(MessageBoxBackend* backend)
{
    MessageBoxBackend* previous = sBackend.exchange(backend ? backend : &sHeadless);
    return previous == &sHeadless ? nullptr : previous;
}

} // namespace platform
