/*
 * Stands in for the message box backend: Show stores each box and returns the set answer at once.
 * One mutex guards the answer and the list, so boxes may come from other threads while the test
 * reads.
 */
#include "support/BoxProbe.h"

#include "framework/RepeatedFailure.h"

namespace test
{

// mPrevious is declared last, so the probe is installed only after its mutex and list exist.
BoxProbe::BoxProbe(int answer) : mAnswer(answer), mPrevious(platform::SetMessageBoxBackend(this))
{
    // Each probe sees the first failure of every check that shows once per session.
    qorv::RepeatedFailure::EndSession({});
}

// Nested probes must end in reverse order, or an ended one is installed again.
BoxProbe::~BoxProbe()
{
    platform::SetMessageBoxBackend(mPrevious);
}

int BoxProbe::Show(const std::string& caption, const std::string& text, unsigned style)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBoxes.push_back({caption, text, style});
    return mAnswer;
}

void BoxProbe::SetAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswer = answer;
}

std::vector<ShownBox> BoxProbe::Boxes() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBoxes;
}

size_t BoxProbe::Count() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBoxes.size();
}

std::string BoxProbe::LastText() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBoxes.empty() ? std::string() : mBoxes.back().text;
}

void BoxProbe::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBoxes.clear();
}

std::string AssertBoxText(const std::string& message)
{
    return "Assert:'" + message + "'.\r\n\r\nDo you want to ignore it and continue?";
}

} // namespace test
