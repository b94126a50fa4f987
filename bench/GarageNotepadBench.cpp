// The garage notepad on the recording device: one frame (the line walk from the start of the
// notes, the visible lines, a selection and the caret) of 10 KB of notes in a box of 800 x 400
// units in the sample font (about 110 glyphs a line, 39 lines shown), scrolled to the middle;
// against drawing the same visible lines' texts straight through the manager. The device copies
// each batch's vertices once and keeps no list of them.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/pages/GarageNotepad.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/graphics/zelkEngine.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

constexpr size_t kNotesSize = 10 * 1024;

const std::string& NotepadBenchFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("notepad");
        CopySampleMenuFont(root);
        return root;
    }();
    return folder;
}

// Words of 3 to 9 letters, a line break after every 60 words or so.
std::string Notes()
{
    std::string text;
    uint32_t seed = 2024;
    int32_t words = 0;
    while (text.size() < kNotesSize)
    {
        seed = seed * 1103515245u + 12345u;
        text.append(3 + (seed >> 16) % 7, static_cast<char>('a' + (seed >> 8) % 26));
        text += ++words % 60 == 0 ? static_cast<char>(Options_GarageNotepad::kLineBreak) : ' ';
    }
    return text;
}

class NotepadBenchScene
{
public:
    NotepadBenchScene()
    {
        mMenus = MakeSampleFontMenus("NOTES", mFrame);
        mMenus->SetFont("FTSAMPLE");
        mKeptNotes = gSetupModel.mNotes.c_str();
        gSetupModel.mNotes = Notes().c_str();
        mPad.mParentOptionsScreens = mMenus.get();
        mPad.SetRect(100, 500, 100, 900);
        mPad.AttachFrame(mFrame);
        mPad.AddPoint(776, 0);
        mPad.AddPoint(800, 400);
        mPad.UpdateLayout();
        mPad.mCaret = static_cast<int32_t>(kNotesSize / 2);
        mPad.ScrollToCaret();
        mPad.mAnchor = mPad.mCaret + 300;
        mMenus->SetFocusGizmo(&mPad);
        // Each batch's vertices copied once, as a driver's upload copies them, not kept.
        if (test::RecordingDevice* device = test::RecordingDevice::Last())
            device->keepDrawnPrimitiveBatches = false;
        gZELK->mGDev->BeginScene();
    }
    ~NotepadBenchScene()
    {
        gZELK->mGDev->EndScene();
        mMenus->ClearFocusGizmo();
        gSetupModel.mNotes = mKeptNotes.c_str();
        mMenus->FreeAll();
        mMenus.reset();
    }
    NotepadBenchScene(const NotepadBenchScene&) = delete;
    NotepadBenchScene& operator=(const NotepadBenchScene&) = delete;

    static void ClearCalls()
    {
        test::RecordingDevice::Calls().clear();
        if (test::RecordingDevice* device = test::RecordingDevice::Last())
            device->drawnPrimitiveBatches.clear();
    }

    MenuBenchEngine mEngine{NotepadBenchFolder()};
    std::unique_ptr<OptionsScreens> mMenus;
    Options_Frame* mFrame = nullptr;
    Options_GarageNotepad mPad;
    std::string mKeptNotes;
};

void BM_GarageNotepadFrame10KB(benchmark::State& state)
{
    NotepadBenchScene scene;
    for (auto _ : state)
    {
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        scene.mPad.DrawContents(top, bottom, left, right);
        benchmark::DoNotOptimize(bottom);
        NotepadBenchScene::ClearCalls();
    }
    state.counters["lines"] = static_cast<double>(scene.mPad.LineStarts().size());
}
BENCHMARK(BM_GarageNotepadFrame10KB)->Unit(benchmark::kMicrosecond);

// The same visible lines, cut once before the loop, drawn straight through the manager.
void BM_GarageNotepadTextsReference(benchmark::State& state)
{
    NotepadBenchScene scene;
    const std::vector<int32_t> starts = scene.mPad.LineStarts();
    const std::string notes = gSetupModel.mNotes.c_str();
    std::vector<std::string> lines;
    for (int32_t line = scene.mPad.mFirstLine;
         line < static_cast<int32_t>(starts.size()) && line < scene.mPad.mFirstLine + scene.mPad.mVisibleLines; ++line)
    {
        const size_t start = static_cast<size_t>(starts[static_cast<size_t>(line)]);
        const size_t end = line + 1 < static_cast<int32_t>(starts.size()) ? starts[static_cast<size_t>(line) + 1]
                                                                           : notes.size();
        lines.push_back(notes.substr(start, end - start));
    }
    for (auto _ : state)
    {
        int32_t y = 105;
        for (const std::string& line : lines)
        {
            scene.mMenus->DrawText("FTSAMPLE", line.c_str(), 105, y, 0);
            y += scene.mPad.mLineHeight;
        }
        benchmark::DoNotOptimize(y);
        NotepadBenchScene::ClearCalls();
    }
}
BENCHMARK(BM_GarageNotepadTextsReference)->Unit(benchmark::kMicrosecond);

} // namespace
