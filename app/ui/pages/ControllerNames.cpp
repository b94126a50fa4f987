/*
 * Reads a table that links controller names to force-feedback device types and preset variants,
 * and answers guesses from it. Get loads it into one shared instance on first use, and a failed
 * load counts as done. Rows keep their file order in two lists, one matched by a word within the
 * product name and one by the whole name, the latter taking precedence. Malformed rows are counted
 * and left out without ending the load.
 */
#include "app/ui/pages/ControllerNames.h"

#include "app/core/Config.h"
#include "engine/util/DataNode.h"
#include "engine/util/DataTree.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

namespace qorv
{

namespace
{

// The result is a view into the caller's text, so it is valid only as long as that text is.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The last comma-separated field of text, taken off it.
std::string_view TakeLastField(std::string_view& text)
{
    // Fields are taken from the end so that a name may itself hold commas: "Wheel, Pro, 3, 1"
    // gives "1", then "3", and leaves "Wheel, Pro".
    const size_t comma = text.rfind(',');
    if (comma == std::string_view::npos)
    {
        // Without a comma the whole text becomes the field and nothing remains, so a row lacking
        // its number ends up with an empty name and is rejected.
        const std::string_view field = Trimmed(text);
        text = {};
        return field;
    }
    const std::string_view field = Trimmed(text.substr(comma + 1));
    text = text.substr(0, comma);
    return field;
}

bool ReadNumber(std::string_view field, int32_t maximum, int32_t* out)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the whole field: "3x", an empty field and "-1" are all refused, and
    // *out is then left as it was.
    if (error != std::errc() || end != field.data() + field.size() || value < 0 || value > maximum)
        return false;
    *out = value;
    return true;
}

} // namespace

ControllerNames& ControllerNames::Shared()
{
    static ControllerNames table;
    return table;
}

const ControllerNames& ControllerNames::Get()
{
    ControllerNames& table = Shared();
    if (!table.mLoaded)
    {
        const char* folder = gConfig.GetFolder(CONFIG_OPTIONSDIR);
        // Folder and file name are joined with no separator added between them.
        table.Load(std::string(folder != nullptr ? folder : "") + kFileName);
    }
    return table;
}

bool ControllerNames::Load(const std::string& path)
{
    mWords.clear();
    mNames.clear();
    mRejected = 0;
    // Read once: a missing file is not looked for again.
    mLoaded = true;
    auto tree = std::make_unique<DataTree>();
    if (!tree->Load(path.c_str(), nullptr))
    {
        SayDataErrorOnce("Could not read the controller names \"" + path +
                         "\": no force-feedback device is guessed from a controller's name");
        return false;
    }
    const DataNode* root = tree->Find("Controllers");
    // A file without a "Controllers" node counts as an empty table, and the load still succeeds.
    const int32_t rows = root != nullptr ? root->CountChildren() : 0;
    for (int32_t index = 0; index < rows; ++index)
    {
        const DataNode* row = root->GetChild(index);
        std::string_view value = row->GetValue();
        bool taken = false;
        if (StrIEqual(row->GetName(), "Contains"))
        {
            WordRow word{};
            const std::string_view type = TakeLastField(value);
            // Copied into a string because the view points into the tree, which is gone when Load
            // returns.
            word.word = std::string(Trimmed(value));
            taken = !word.word.empty() && ReadNumber(type, kMaxDeviceType, &word.deviceType);
            if (taken)
                mWords.push_back(std::move(word));
        }
        else if (StrIEqual(row->GetName(), "Name"))
        {
            NameRow name{};
            const std::string_view variant = TakeLastField(value);
            const std::string_view type = TakeLastField(value);
            name.name = std::string(Trimmed(value));
            // With "keep" in place of the type no number is read, so the test below demands just a
            // name and a valid variant.
            name.guess.keepType = type == "keep";
            taken = !name.name.empty() && ReadNumber(variant, kMaxVariant, &name.guess.variant) &&
                    (name.guess.keepType || ReadNumber(type, kMaxDeviceType, &name.guess.deviceType));
            if (taken)
                mNames.push_back(std::move(name));
        }
        if (!taken)
            ++mRejected;
    }
    if (mRejected > 0)
        SayDataErrorOnce("The controller names \"" + path + "\" hold " + std::to_string(mRejected) +
                         " rows that are not a \"Contains = word, type\" or \"Name = name, type, variant\" row; "
                         "they are left out");
    return true;
}

ControllerGuess ControllerNames::Guess(const char* productName) const
{
    ControllerGuess guess;
    if (productName == nullptr)
        return guess;
    for (const WordRow& word : mWords)
    {
        // The first matching word in file order wins, so a more specific word has to stand before
        // a general one.
        if (StrIStr(productName, word.word.c_str()) != nullptr)
        {
            guess.deviceType = word.deviceType;
            break;
        }
    }
    for (const NameRow& name : mNames)
    {
        // The whole name must match exactly, including case. With "Contains = wheel, 2" and "Name
        // = Turbo Wheel, 1, 1", the product "Turbo Wheel" first gets type 2, then type 1 and
        // variant 1.
        if (name.name == productName)
        {
            // A "keep" row leaves the word's type in the guess, but ApplyPreset tests keepType
            // first and does not use it.
            if (!name.guess.keepType)
                guess.deviceType = name.guess.deviceType;
            guess.keepType = name.guess.keepType;
            guess.variant = name.guess.variant;
            break;
        }
    }
    return guess;
}

} // namespace qorv
