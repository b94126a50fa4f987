// Fuzz target for the profile reader: any text read into the player option table leaves
// every value within its limits, and what the table then writes reads back into a fresh
// table unchanged, so no value that came from a file can add or change another line.
//
// The app tests include this file and run it over tests/fuzz/seeds/profile and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/player/PlayerOptionTable.h"
#include "engine/util/BlowFishFile.h"
#include "support/FuzzFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The table's fields in registration order, in one walk of its list (a look-up by index walks
// the list from its head each time).
std::vector<qorv::PFData*> FieldsOf(const qorv::PlayerOptionTable& table)
{
    std::vector<qorv::PFData*> fields;
    table.mMasterList.ForEach([&fields](qorv::PFData& field) { fields.push_back(&field); });
    return fields;
}

bool ReadInto(qorv::PlayerOptionTable& table, const std::string& path)
{
    BlowFishFile file;
    if (!file.ReadOpen(path.c_str(), SFMODE_ASCII))
        return false;
    table.mMasterList.Read(file);
    file.Close();
    return true;
}

template <class Field> bool WithinLimits(const Field& field)
{
    return !(field.mMin > field.Get()) && !(field.Get() > field.mMax);
}

bool CheckLimits(qorv::PFData* field)
{
    using namespace qorv;
    if (auto* flag = dynamic_cast<PFDataBool*>(field))
        return WithinLimits(*flag);
    if (auto* number = dynamic_cast<PFDataInt*>(field))
        return WithinLimits(*number);
    if (auto* index = dynamic_cast<PFDataIndex*>(field))
        return WithinLimits(*index);
    if (auto* port = dynamic_cast<PFDataPort*>(field))
        return WithinLimits(*port);
    if (auto* ratio = dynamic_cast<PFDataFloat*>(field))
        return std::isfinite(ratio->Get()) && WithinLimits(*ratio);
    return true;
}

bool SameValue(qorv::PFData* a, qorv::PFData* b)
{
    using namespace qorv;
    if (auto* text = dynamic_cast<PFDataString*>(a))
        return text->Get().Equals(dynamic_cast<PFDataString*>(b)->Get().c_str());
    if (auto* flag = dynamic_cast<PFDataBool*>(a))
        return flag->Get() == dynamic_cast<PFDataBool*>(b)->Get();
    if (auto* number = dynamic_cast<PFDataInt*>(a))
        return number->Get() == dynamic_cast<PFDataInt*>(b)->Get();
    if (auto* index = dynamic_cast<PFDataIndex*>(a))
        return index->Get() == dynamic_cast<PFDataIndex*>(b)->Get();
    if (auto* port = dynamic_cast<PFDataPort*>(a))
        return port->Get() == dynamic_cast<PFDataPort*>(b)->Get();
    if (auto* ratio = dynamic_cast<PFDataFloat*>(a))
        return ratio->Get() == dynamic_cast<PFDataFloat*>(b)->Get();
    if (auto* control = dynamic_cast<PFDataControl*>(a))
    {
        auto* other = dynamic_cast<PFDataControl*>(b);
        return control->mDevice == other->mDevice && control->mKey == other->mKey;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder for the process: one made and removed for each input cost much of its time.
    static const std::filesystem::path folder = test::MakeFuzzFolder("chicane-profile-fuzz", {});
    if (folder.empty())
        return 0;
    const std::string input = (folder / "input.plr").string();
    const std::string output = (folder / "output.plr").string();
    if (std::FILE* file = std::fopen(input.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    BlowFishFile::CreateCipher();
    auto table = std::make_unique<qorv::PlayerOptionTable>();
    if (ReadInto(*table, input))
    {
        qorv::PFDataMasterList& list = table->mMasterList;
        const std::vector<qorv::PFData*> fields = FieldsOf(*table);
        for (qorv::PFData* field : fields)
        {
            if (!CheckLimits(field))
                std::abort();
        }
        SmartFile file;
        if (!file.WriteOpen(output.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false) ||
            !list.Write(file, "// written again\n") || !file.Close())
            std::abort();
        auto again = std::make_unique<qorv::PlayerOptionTable>();
        if (!ReadInto(*again, output))
            std::abort();
        const std::vector<qorv::PFData*> read = FieldsOf(*again);
        if (read.size() != fields.size())
            std::abort();
        for (size_t i = 0; i < fields.size(); ++i)
        {
            if (!SameValue(fields[i], read[i]))
                std::abort();
        }
    }
    BlowFishFile::DestroyCipher();
    return 0;
}
