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

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-lesson-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder / "Eastmoor", error))
        return 0;
    const std::string old = qorv::gConfig.GetFolder(qorv::CONFIG_DRIVINGSCHOOLDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_DRIVINGSCHOOLDIR, (folder.string() + "/").c_str());
    qorv::gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
    const std::string path = qorv::DrivingSchool::GetTrackFolder() + "F.ds";
    if (std::FILE* file = std::fopen((folder / "Eastmoor" / "F.ds").string().c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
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
    std::filesystem::remove_all(folder, error);
    return 0;
}
