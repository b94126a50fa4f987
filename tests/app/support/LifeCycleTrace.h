// Reading the life cycle back from the trace log: the "Entered X::Y()" lines in the order
// written, and the orders the game object calls the managers in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

// "X::Y" of every "Entered X::Y()" line of a trace text, in order.
std::vector<std::string> EnteredSteps(const std::string& traceText);

// The steps one life-cycle operation of the game object writes, itself first.
extern const std::vector<std::string> kEnterSteps;
extern const std::vector<std::string> kSetupSteps;
extern const std::vector<std::string> kInitSteps;
extern const std::vector<std::string> kRestartSteps;
extern const std::vector<std::string> kPostSteps;
extern const std::vector<std::string> kExitSteps;
// Setup when the menus answer quit: the steps up to the flow object.
extern const std::vector<std::string> kQuittingSetupSteps;

std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts);

// The global trace log at level 2, written into a folder of its own, so that life-cycle tests
// read what their steps wrote.
class TraceCapture
{
public:
    // Opens the log when it is closed (each test finds it closed); false when the test had
    // opened it elsewhere.
    static bool Start();
    // The trace text written since the last Take (since the start for the first).
    static std::string Take();
};

// How many times line appears in a trace text.
int32_t Occurrences(const std::string& text, const std::string& line);

} // namespace test
