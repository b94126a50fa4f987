// Fuzz target for the driving school's lesson files: any text, read as a lesson, gives
// parameters whose texts end within their fields and a ghost line that paints and is walked
// without reading outside it.
//
// The app tests include this file and run it over tests/fuzz/seeds/lessons and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/Slot.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

const std::string& LessonFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("lessonfuzz", {"Eastmoor"});
    return sFolder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = LessonFuzzFolder();
    if (folder.empty())
        return 0;
    const std::string old = qorv::gConfig.GetFolder(qorv::CONFIG_DRIVINGSCHOOLDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_DRIVINGSCHOOLDIR, (folder + "/").c_str());
    qorv::gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
    const std::string path = qorv::DrivingSchool::GetTrackFolder() + "F.ds";
    test::WriteFuzzFile(folder + "/Eastmoor", "F.ds", data, size);
    {
        auto school = std::make_unique<qorv::DrivingSchool>();
        const bool nodes = school->LoadGhostLine(path.c_str());
        const qorv::LessonParameters& p = school->mLesson;
        for (const char* text : {p.mVehicleName, p.mTeamName})
            if (std::memchr(text, '\0', qorv::LessonParameters::kNameSize) == nullptr)
                std::abort();
        if (std::memchr(p.mTrackName, '\0', qorv::LessonParameters::kTrackNameSize) == nullptr)
            std::abort();
        if (nodes != !school->mNodes.empty())
            std::abort();
        school->DrawGhostLine(true);
        school->DrawGhostLine(false);
        qorv::Vehicle& car = qorv::gSlots[0].mVehicle;
        const Vector3 kept = car.mPosition;
        for (const qorv::GhostNode& node : school->mNodes)
        {
            car.mPosition = node.mPosition;
            school->UpdateProgress(&car);
            if (school->mCurrentNode < 0 ||
                static_cast<size_t>(school->mCurrentNode) >= school->mNodes.size())
                std::abort();
        }
        car.mPosition = kept;
        school->GetSuggestedGear();
        school->ClearGhostLine();
    }
    qorv::gPlrFile.SCENE_file.Reset();
    qorv::gConfig.SetFolder(qorv::CONFIG_DRIVINGSCHOOLDIR, old.c_str());
    return 0;
}
