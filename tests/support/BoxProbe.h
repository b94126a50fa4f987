// Answers the message boxes a test expects and records them. While a probe is installed
// every box goes to it; without one, the test main fails the test on any box.
#pragma once

#include "platform/MessageBox.h"

#include <mutex>
#include <string>
#include <vector>

namespace test
{

struct ShownBox
{
    std::string caption;
    std::string text;
    unsigned style = 0;
};

class BoxProbe : public platform::MessageBoxBackend
{
public:
    explicit BoxProbe(int answer = platform::BOX_RESULT_YES);
    ~BoxProbe() override;
    BoxProbe(const BoxProbe&) = delete;
    BoxProbe& operator=(const BoxProbe&) = delete;

    int Show(const std::string& caption, const std::string& text, unsigned style) override;

    void SetAnswer(int answer);
    std::vector<ShownBox> Boxes() const;
    size_t Count() const;
    // The text of the last box, or "" when none was shown.
    std::string LastText() const;
    void Clear();

private:
    mutable std::mutex mMutex;
    int mAnswer;
    std::vector<ShownBox> mBoxes;
    platform::MessageBoxBackend* mPrevious;
};

// The box text of an assertion report with the given message.
std::string AssertBoxText(const std::string& message);

} // namespace test
