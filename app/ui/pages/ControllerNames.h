// The force-feedback device a controller's product name suggests, from the UI data folder's
// "Controllers.txt", read once: words looked for anywhere in the name (ignoring case) give a
// device type, whole names compared exactly give a device type or keep it, and the pedal
// variant of the control preset. A missing or broken file is reported once, naming it; the
// guess is then "no device".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

struct ControllerGuess
{
    // 0 none, else the "FFB Device Type" the name suggests.
    int32_t deviceType = 0;
    // A whole-name row that leaves the device type alone.
    bool keepType = false;
    int32_t variant = 0;
};

class ControllerNames
{
public:
    static constexpr const char* kFileName = "Controllers.txt";
    // Device types and pedal variants a row may give.
    static constexpr int32_t kMaxDeviceType = 8;
    static constexpr int32_t kMaxVariant = 2;

    // The table of the UI data folder, read on first use.
    static const ControllerNames& Get();
    // The same table, for a caller that reads another file into it first.
    static ControllerNames& Shared();
    // Reads a table file; false (the table emptied) when it cannot be read. A row that does not
    // read as a word or a name with its numbers in range is left out and reported.
    bool Load(const std::string& path);
    ControllerGuess Guess(const char* productName) const;

    struct WordRow
    {
        std::string word;
        int32_t deviceType;
    };
    struct NameRow
    {
        std::string name;
        ControllerGuess guess;
    };
    std::vector<WordRow> mWords;
    std::vector<NameRow> mNames;
    // Rows that were left out of the last load.
    int32_t mRejected = 0;
    bool mLoaded = false;
};

} // namespace qorv
