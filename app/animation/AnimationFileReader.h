// A scene's animated-objects file (".ani"): named motion sets and the objects that stand
// beside the track (spectators, flag and pit marshals), each with its actor, mesh, motions and
// where it stands. The animation manager makes the objects it names. The reader puts the
// objects folder on the engine's search list while it lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class zelkTextParser;

namespace qorv
{

class AnimationFileReader
{
public:
    AnimationFileReader();
    ~AnimationFileReader();
    AnimationFileReader(const AnimationFileReader&) = delete;
    AnimationFileReader& operator=(const AnimationFileReader&) = delete;

    // Reads the file found through the engine's search list; false when character animations
    // are switched off (the pit marshal's file is read all the same) or the file cannot be
    // loaded.
    bool ReadFile(const char* path);
    // Reads the text of a file; the objects it names are made.
    void ReadText(const char* bytes, int32_t size);

    // A named list of motion files.
    struct MotionSet
    {
        std::string mName;
        std::vector<std::string> mFiles;
    };
    // The sets of the text read last (a lookup takes the first of a name).
    const std::vector<MotionSet>& GetMotionSets() const { return mSets; }

    // The names of a FILES value: split at runs of '|'.
    static std::vector<std::string> SplitFiles(const char* text);

private:
    void ReadMotionSet(zelkTextParser& parser, const char* name);
    // Makes the object of an object block; false when it was refused or failed.
    bool ReadObject(zelkTextParser& parser, const char* type);

    std::vector<MotionSet> mSets;
};

} // namespace qorv
