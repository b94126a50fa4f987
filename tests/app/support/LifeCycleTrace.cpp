/*
 * Turns the game's trace log into something tests can compare. TraceCapture opens the log at level
 * 2 in a temporary folder, Take hands over what was appended since the last call, and EnteredSteps
 * reduces such text to step names. The expected orders stand here as tables, which Joined strings
 * together for runs of several operations. The folder and read position are shared by the whole
 * process, so Start has to come before Take.
 */
#include "app/support/LifeCycleTrace.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "support/TempDir.h"

#include <cstring>

namespace test
{

std::vector<std::string> EnteredSteps(const std::string& traceText)
{
    static const std::string kWord = "Entered ";
    std::vector<std::string> steps;
    // The name is what stands between the word and the next bracket: "Entered Game::Enter()" gives
    // "Game::Enter". The word is matched anywhere, not just at the start of a line.
    for (size_t at = traceText.find(kWord); at != std::string::npos; at = traceText.find(kWord, at + 1))
    {
        const size_t begin = at + kWord.size();
        // "Entered Name()" or, for a step that names what it loads, "Entered Name(file)".
        const size_t end = traceText.find('(', begin);
        // With no bracket after it the name is incomplete, as when the text ends mid-line; the
        // steps found so far stand.
        if (end == std::string::npos)
            break;
        steps.push_back(traceText.substr(begin, end - begin));
    }
    return steps;
}

const std::vector<std::string> kEnterSteps = {
    "Game::Enter",     "OSMan::Enter",      "VidMan::Enter",      "SpecialFX::Enter",
    "DynMan::Enter",   "PlayerFile::Enter", "Sound::Enter",       "HWInput::Enter",
    "OnScreen::Enter", "NetComm::Enter",    "SharedMemory::Open", "SharedMemory::Reset",
};

const std::vector<std::string> kSetupSteps = {
    "Game::Setup",      "HWInput::Setup", "StateMan::Setup",   "Options::Setup",
    "SpecialFX::Setup", "Steward::Setup", "DynMan::Setup",     "Sound::Setup",
    "OnScreen::Setup",  "VidMan::Setup",  "PlayerFile::Setup", "NetComm::Setup",
};

// The first four entries of kSetupSteps in the same order, so a change at the head of that list
// belongs here too.
const std::vector<std::string> kQuittingSetupSteps = {
    "Game::Setup",
    "HWInput::Setup",
    "StateMan::Setup",
    "Options::Setup",
};

// Slot::Init and VehGraphics::Init occur twice, so this has to be compared as a sequence, not as a
// set of names.
const std::vector<std::string> kInitSteps = {
    "Game::Init",
    "ReplayMan::Init",
    "TimeTrial::Init",
    "DrivingSchool::Init",
    "VidMan::Init",
    "SearchGrid::Build",
    "Weather::Init",
    "AIDatabase::Init",
    "Steward::Init",
    "HWInput::Init",
    "SpecialFX::Init",
    "DynMan::Init",
    // The safety car's slot, then the one mapped slot, the player's, with its pit set-up.
    "Slot::Init",
    "VehGraphics::Init",
    "Slot::Init",
    "PitAction::Init",
    "VehGraphics::Init",
    "LensFlare::Init",
    "CamMan::Init",
    "Sound::Init",
    "Render::Init",
    "PitOccupancy::Init",
    "OnScreen::Init",
    "NetComm::Init",
    "AnimationLoader::Init",
    "Reflections::Init",
};

const std::vector<std::string> kRestartSteps = {
    "Game::Restart",       "NetComm::Restart",         "Sound::Restart",       "PitOccupancy::Restart",
    "Options::Restart",    "Steward::Restart",         "Weather::Restart",     "AIDatabase::Restart",
    "SpecialFX::Restart",  "HWInput::Restart",         "DynMan::Restart",      "CamMan::Restart",
    "Render::Restart",     "OnScreen::Restart",        "VidMan::Restart",      "PlayerFile::Restart",
    "SharedMemory::Reset", "AnimationLoader::Restart", "Reflections::Restart",
};

const std::vector<std::string> kPostSteps = {
    "Game::Post",    "DrivingSchool::Post", "TimeTrial::Post", "ReplayMan::Post",    "SearchGrid::Clear",
    "Sound::Post",   "Weather::Post",       "SpecialFX::Post", "LensFlare::Release", "AIDatabase::Post",
    "Options::Post", "Steward::Post",       "HWInput::Post",   "DynMan::Post",       "AnimationLoader::Clear",
    "CamMan::Post",  "Render::Post",        "OnScreen::Post",  "VidMan::Post",       "PlayerFile::Post",
    "NetComm::Post", "SharedMemory::Reset",
};

const std::vector<std::string> kExitSteps = {
    "Game::Exit",    "Sound::Exit",         "SpecialFX::Exit", "HWInput::Exit",
    "DynMan::Exit",  "ReplayMan::Exit",     "OnScreen::Exit",  "VidMan::Exit",
    "NetComm::Exit", "SharedMemory::Close", "OSMan::Exit",
};

std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

namespace
{

struct CaptureState
{
    TempDir dir;
    std::string file;
    size_t taken = 0;
    bool open = false;
};

CaptureState& State()
{
    // Built at the first call and kept until the process ends, so the folder outlives the single
    // tests that write into it.
    static CaptureState state;
    return state;
}

} // namespace

bool TraceCapture::Start()
{
    CaptureState& state = State();
    // Each app test starts with the game's globals rebuilt, the trace closed among them: the
    // capture opens it again (from an empty file) when it finds it closed.
    if (state.open && qorv::gLog.GetLevel() == 2)
        return true;
    if (qorv::gLog.GetLevel() > 0)
        return false;
    // The reopened file starts empty; an offset left from an earlier test would make Take skip new
    // text.
    state.taken = 0;
    // FreshGame points the log folder elsewhere before each test, so it is set again here, ahead
    // of the command line that opens the log.
    qorv::gConfig.SetFolder(qorv::CONFIG_LOGDIR, (state.dir / "Log").c_str());
    qorv::gLog.ParseCommandLine(qorv::CommandLine("trace=2"));
    state.file = state.dir / "Log/trace.txt";
    state.open = qorv::gLog.GetLevel() == 2;
    return state.open;
}

std::string TraceCapture::Take()
{
    CaptureState& state = State();
    const std::string text = TempDir::Read(state.file);
    // With 100 bytes already taken and 160 in the file, the last 60 are returned. A file no longer
    // than the old offset gives an empty string.
    const std::string fresh = state.taken < text.size() ? text.substr(state.taken) : std::string();
    state.taken = text.size();
    return fresh;
}

// Overlapping matches count too: "aa" occurs twice in "aaa". The match may also be part of a
// longer line.
int32_t Occurrences(const std::string& text, const std::string& line)
{
    int32_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

} // namespace test
