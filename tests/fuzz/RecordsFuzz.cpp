// Fuzz target for the driver-duel records database: any text, read as "Records.gdb", gives for
// every name asked an entry whose times and length are numbers and whose texts end within the
// file's bytes; a name's entry is the same one however often it is loaded.
//
// The app tests include this file and run it over tests/fuzz/seeds/records and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/Config.h"
#include "app/replay/RecordsDatabase.h"
#include "engine/util/BlowFishFile.h"
#include "support/FuzzFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

const std::string& RecordsFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("recordsfuzz", {});
    return sFolder;
}

void CheckRecordsEntry(const qorv::RecordsEntry& entry, size_t size)
{
    if (std::isnan(entry.mTime) || std::isnan(entry.mTrackLength))
        std::abort();
    for (const std::string* text : {&entry.mTrack, &entry.mDriver, &entry.mCar, &entry.mOccasion})
        if (text->size() > size)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = RecordsFuzzFolder();
    if (folder.empty())
        return 0;
    const std::string old = qorv::gConfig.GetFolder(qorv::CONFIG_DRIVERDUELDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_DRIVERDUELDIR, (folder + "/").c_str());
    test::WriteFuzzFile(folder, qorv::RecordsDatabase::kFileName, data, size);
    {
        BlowFishFile::CreateCipher();
        qorv::RecordsDatabase records;
        for (const char* name : {"Track", "Eastmoor", "Open", "}", "{", "TIME=1"})
        {
            const qorv::RecordsEntry* entry = records.Load(name);
            if (entry == nullptr || records.Load(name) != entry || records.Find(name) != entry)
                std::abort();
            CheckRecordsEntry(*entry, size);
        }
        BlowFishFile::DestroyCipher();
    }
    qorv::gConfig.SetFolder(qorv::CONFIG_DRIVERDUELDIR, old.c_str());
    return 0;
}
