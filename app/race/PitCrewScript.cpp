/*
 * Reads the text scripts that describe a pit crew and fills the PitCrew with actors and their
 * animations. ReadCrewList walks a list file and passes each script it can load to ReadCrewScript,
 * which goes line by line and remembers the actor that the lines belong to. MOVE lines go on to
 * ReadCrewMove, which loads the motion and adds an animation entry. Names with placeholders are
 * completed from the vehicle's data, so one script can serve different cars. Within an actor the
 * MESH line has to come before its MOVE lines, as those are ignored while the actor has no
 * instance.
 */
#include "app/race/PitCrewScript.h"

#include "app/animation/AnimationLoader.h"
#include "app/core/Trace.h"
#include "app/race/PitCrew.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace qorv
{
namespace
{

// The position in this table is the id that CrewCoordFromKeyword returns, so the order must match
// the CPA_ values. The size is fixed by CPA_MAXIMUM: an id without a keyword would leave a null
// pointer for strcasecmp to read.
constexpr const char* kCrewCoordKeywords[CPA_MAXIMUM] = {
    "SETUP",          "WAIT_CAR",         "DIRECT_CAR",         "STOP_CAR",          "WORK_START",
    "SEND_CAR",       "OVERSHOOT_START",  "OVERSHOOT_END",      "CLEARUP",           "FRONT_JACK_UP",
    "FRONT_JACK_DOWN", "REAR_JACK_UP",    "REAR_JACK_DOWN",     "PITBOARD_DOWN",     "PITBOARD_UP",
    "FUEL_FILL",      "FUEL_VENT",        "NO_FUEL",            "WHEEL_LEFT_BOTH",   "WHEEL_LEFT_FRONT",
    "WHEEL_LEFT_REAR", "WHEEL_RIGHT_BOTH", "WHEEL_RIGHT_FRONT", "WHEEL_RIGHT_REAR",  "10SEC_PITBOARD_DOWN",
    "10SEC_PITBOARD_UP", "10SEC_FMAN_FLEFT", "10SEC_NMAN",      "10SEC_RMAN",        "10SEC_RMAN2",
    "10SEC_SMAN",     "10SEC_SMAN2",      "10SEC_SMAN3",        "10SEC_SMAN4",       "10SEC_STARTERREAR",
};
// CrewDelayFromKeyword returns the position plus one, so FRONT_RIGHT_DELAY is 1 and
// FUEL_VENT_DELAY is 6. Its loop has the count 6 written out and must change along with this
// table.
constexpr const char* kCrewDelayKeywords[] = {"FRONT_RIGHT_DELAY", "FRONT_LEFT_DELAY", "REAR_RIGHT_DELAY",
                                              "REAR_LEFT_DELAY",   "FUEL_FILL_DELAY",  "FUEL_VENT_DELAY"};
// Frames of the scripts run at 30 a second.
constexpr float kCrewFrameSeconds = 0.033333335f;
// A script line is read up to this many characters.
constexpr size_t kCrewLineSize = 512;

// Double quotes removed, upper-cased.
std::string CrewName(const char* text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    std::string name;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c != '"')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return name;
}

// The filler class of a side from the car: its own value, else from the filler position.
int32_t CrewFillerClass(const CrewScriptVehicle& vehicle, bool left)
{
    // A class given by the vehicle holds for both sides. Otherwise a filler within 0.4 of the
    // centre line is class 4, and one further out is class 2 up to a height of 0.59 and class 1
    // above it: x = 0.7 and y = 0.8 give 1.
    if (vehicle.mFillerClass != 0)
        return vehicle.mFillerClass;
    const Vector3& filler = left ? vehicle.mFillerL : vehicle.mFillerR;
    if (std::fabs(filler.x) < 0.4f)
        return 4;
    return filler.y <= 0.59f ? 2 : 1;
}

// The next line of text from position (its end excluded), at most kCrewLineSize - 1 characters.
bool NextCrewLine(const char*& position, std::string& line)
{
    // The text must end with a null character, as that is the only end mark looked for. An empty
    // line still counts as a line and returns true, which keeps the caller's line numbers right.
    if (*position == '\0')
        return false;
    const char* end = std::strchr(position, '\n');
    const size_t length = end != nullptr ? static_cast<size_t>(end - position) : std::strlen(position);
    line.assign(position, std::min(length, kCrewLineSize - 1));
    // The position moves by the full length even if the line was cut, so the tail of a long line
    // is dropped and not read as a line of its own.
    position += length + (end != nullptr ? 1 : 0);
    return true;
}

int32_t CrewFramesToWholeSeconds(int32_t frames)
{
    // The cast drops the fraction: 45 frames are 1.5 seconds and become 1.
    return static_cast<int32_t>(static_cast<float>(frames) * kCrewFrameSeconds);
}

// Reads the pairs of a "MOVE" line into an animation entry of actor (index current).
void ReadCrewMove(PitCrew& crew, int32_t current, FileLine& line, const CrewScriptVehicle& vehicle)
{
    // The entry is built up in a local PitAnim and added to the actor at the very end, so a motion
    // that fails to load leaves no half-filled animation behind.
    PitCrewActor& actor = crew.mActor[current];
    if (!actor.HasInstance())
        return;
    char motionName[kCrewLineSize] = {};
    char coordName[kCrewLineSize] = {};
    line.mStrict = false;
    line.ReadNamePair("MOVE", motionName, sizeof motionName, coordName, sizeof coordName);

    PitAnim anim;
    line.ReadLongs("DEBUG", &anim.mDebug);
    line.ReadFloats("BLENDIN", &anim.mBlendIn);
    line.ReadFloats("BLENDOUT", &anim.mBlendOut);
    line.ReadLongs("LOOP", &anim.mLoop);
    char timer[kCrewLineSize] = {};
    if (line.ReadNamePair("TIMER", timer, sizeof timer))
        anim.mTimer = CrewDelayFromKeyword(timer);
    line.ReadLongs("RESETPOS", &anim.mResetPos);
    float degrees = 0.0f;
    // Scripts give angles in degrees and the entry keeps radians. The value is set only if the
    // pair was read, so the default stays otherwise.
    if (line.ReadFloats("ROTATION", &degrees))
        anim.mRotation = degrees * kCrewDegrees;
    line.ReadLongs("POSITION", &anim.mRepositionOnStart);
    int32_t reposition = 0;
    if (line.ReadLongs("REPOSITION", &reposition))
        anim.mReposition = reposition != 0 ? 1 : 0;
    line.ReadLongs("SCALEZTRANS", &anim.mScaleZTrans);
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        char key[16];
        // Slots count from 0 here and from 1 in the script: ATTACH1 to ATTACH3 and DETACH1 to
        // DETACH3.
        std::snprintf(key, sizeof key, "ATTACH%d", slot + 1);
        char who[kCrewLineSize] = {};
        char frame[kCrewLineSize] = {};
        if (line.ReadNamePair(key, who, sizeof who, frame, sizeof frame))
        {
            // Only an actor declared earlier in the crew can be carried.
            for (int32_t i = 0; i < current; ++i)
            {
                if (strcasecmp(crew.mActor[i].mName, who) == 0)
                {
                    // A pointer into the crew's own actor array. It stays good while the script is
                    // read, because the slot that a failing mesh gives back is that of the newest
                    // actor, not of an earlier one.
                    anim.mAttach[slot] = &crew.mActor[i];
                    // Frames become seconds: "45" gives 1.5. Text that is no number counts as
                    // frame 0.
                    anim.mAttachTime[slot] = static_cast<float>(std::atoi(frame)) * kCrewFrameSeconds;
                    break;
                }
            }
        }
        std::snprintf(key, sizeof key, "DETACH%d", slot + 1);
        int32_t frames = 0;
        if (line.ReadLongs(key, &frames))
            anim.mDetachTime[slot] = static_cast<float>(frames) * kCrewFrameSeconds;
    }
    int32_t flag = 0;
    if (line.ReadLongs("NODETACHUPDATE", &flag))
        anim.mNoDetachUpdate = flag != 0 ? 1 : 0;
    line.ReadLongs("IK", &anim.mHandMode);
    int32_t walkHeading = 0;
    // WALK carries two numbers, the mode and a heading in degrees.
    if (line.ReadLongs("WALK", &anim.mWalkMode, &walkHeading))
        anim.mWalkHeading = static_cast<float>(walkHeading) * kCrewDegrees;
    char block[kCrewLineSize] = {};
    if (line.ReadNamePair("BLOCK", block, sizeof block))
        anim.mBlock = CrewCoordFromKeyword(block);
    line.ReadLongs("NOFORCEDUPDATE", &anim.mNoForcedUpdate);
    line.ReadLongs("PARAM", &anim.mParam);
    int32_t clearFrames = 0;
    // Unlike the attach and detach times, this one is kept in whole seconds.
    if (line.ReadLongs("CLEAR", &clearFrames))
        anim.mClearTime = CrewFramesToWholeSeconds(clearFrames);

    const std::string file = CrewMotionFileName(motionName, vehicle);
    anim.mMotion = gAnimMan.LoadMotion(file.c_str());
    if (anim.mMotion == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "pitcrew: Error loading animation file %s", file.c_str());
        line.SayFault("the pit crew's animation \"" + file +
                      "\" cannot be loaded; it is left out (\"Failed to load pitcrew animation.  Check log file.\")");
        return;
    }
    if (anim.mResetPos != 0 && actor.mSkeleton != nullptr)
        actor.mSkeleton->RecentreOnRoot(anim.mMotion);
    // CPA_MAXIMUM stands for no coordination. A missing name gets it silently, while an unknown
    // one gets it with a message.
    anim.mCoord = coordName[0] != '\0' ? CrewCoordFromKeyword(coordName) : CPA_MAXIMUM;
    if (coordName[0] != '\0' && anim.mCoord == CPA_MAXIMUM)
        line.SayFault(std::string("unknown coordinated pit animation \"") + coordName +
                      "\"; the animation is coordinated with none (\"Unknown coordinated pit animation\")");
    actor.AddAnim(anim);
}

} // namespace

int32_t CrewCoordFromKeyword(const char* keyword)
{
    // CHAIN has an id of its own outside the table, so it is checked first.
    if (strcasecmp(keyword, "CHAIN") == 0)
        return CPA_CHAIN;
    for (int32_t id = 0; id < CPA_MAXIMUM; ++id)
    {
        if (strcasecmp(keyword, kCrewCoordKeywords[id]) == 0)
            return id;
    }
    return CPA_MAXIMUM;
}

int32_t CrewDelayFromKeyword(const char* keyword)
{
    for (int32_t kind = 0; kind < 6; ++kind)
    {
        if (strcasecmp(keyword, kCrewDelayKeywords[kind]) == 0)
            return kind + 1;
    }
    return CREW_DELAY_UNKNOWN;
}

// Completes a motion name: the first # becomes R and the first $ the digit of the filler class,
// with the side taken from the letter two places after the $. For a left filler of class 2,
// "fu$_l" becomes FU2_L.FXM.
std::string CrewMotionFileName(const char* name, const CrewScriptVehicle& vehicle)
{
    std::string file = CrewName(name);
    const size_t hash = file.find('#');
    if (hash != std::string::npos)
        file[hash] = 'R';
    const size_t dollar = file.find('$');
    if (dollar != std::string::npos)
    {
        // The side letter two places on; a name that ends before it means the right filler.
        const bool left = dollar + 2 < file.size() && file[dollar + 2] == 'L';
        file[dollar] = static_cast<char>('0' + CrewFillerClass(vehicle, left));
    }
    return file + ".FXM";
}

std::string CrewMeshFileName(const char* name, const CrewScriptVehicle& vehicle)
{
    std::string file = CrewName(name);
    const size_t dollar = file.find('$');
    // The first $ becomes R for mesh variants 0 and 1 and F for the others.
    if (dollar != std::string::npos)
        file[dollar] = vehicle.mMeshVariant == 0 || vehicle.mMeshVariant == 1 ? 'R' : 'F';
    return file;
}

// Works as a small state machine around current: an ACTOR line sets it, a brace clears it, and
// other lines are skipped while it is -1. A line is tried as ACTOR, MESH, LODOUT and MOVE in that
// order, and then as one of the placement keywords.
void ReadCrewScript(PitCrew& crew, const char* text, const CrewScriptVehicle& vehicle, const std::string& name)
{
    // -1: no actor takes the lines (before the first, after a "}" or a dropped actor).
    int32_t current = -1;
    const char* position = text;
    std::string raw;
    FileLine line;
    for (int32_t number = 1; NextCrewLine(position, raw); ++number)
    {
        line.SetLine(raw, name, number);
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_BRACE)
        {
            // A brace ends the actor's block, so lines up to the next ACTOR have no owner.
            current = -1;
            continue;
        }
        if (kind != FILELINE_DATA)
            continue;
        const char* content = line.mLine;
        if (const char* actorAt = std::strstr(content, "ACTOR "))
        {
            // The name starts after the six characters of "ACTOR " and any further spaces, and
            // ends at the next space or the end of the line.
            const char* nameStart = actorAt + 6;
            while (*nameStart == ' ')
                ++nameStart;
            const char* nameEnd = nameStart;
            while (*nameEnd != '\0' && *nameEnd != ' ')
                ++nameEnd;
            std::string name = CrewName(std::string(nameStart, nameEnd).c_str());
            if (crew.mNumActors >= PitCrew::kMaxActors)
            {
                // A 21st actor and its lines are left out.
                TRACE_LINE(TRACE_ERROR, "pitcrew: actor %s beyond the crew's 20 is ignored", name.c_str());
                line.SayFault("the actor " + name + " is beyond the crew's 20; it and its lines are left out "
                              "(\"crew.mNumActors < 20\")");
                current = -1;
                continue;
            }
            if (name.size() >= PitCrewActor::kNameSize)
            {
                TRACE_LINE(TRACE_ERROR, "pitcrew: actor name %s cut to 64 characters", name.c_str());
                // One place is kept for the terminating null character.
                name.resize(PitCrewActor::kNameSize - 1);
            }
            // Actors are appended, so the current one is the last in the array. The dropping of a
            // failed actor below relies on that.
            current = crew.mNumActors++;
            PitCrewActor& actor = crew.mActor[current];
            // The slot may have belonged to a dropped actor, so it is reset before it is filled.
            actor.Reset();
            CopyOut(actor.mName, sizeof actor.mName, name.c_str());
            actor.mType = CrewActorTypeFromName(actor.mName);
            actor.mLeadOrBoard = (name == "TE" || name == "PB") ? 1 : 0;
            actor.mCrew = &crew;
            actor.mIndex = current;
            continue;
        }
        if (current < 0)
            continue;
        PitCrewActor& actor = crew.mActor[current];
        line.mStrict = false;

        char meshName[kCrewLineSize] = {};
        char skeletonName[kCrewLineSize] = {};
        const bool meshLine = line.ReadNamePair("MESH", meshName, sizeof meshName, skeletonName, sizeof skeletonName);
        if (meshLine && actor.HasInstance())
        {
            // An actor has one mesh: a second would have left the first, and its skeleton, with no owner.
            TRACE_LINE(TRACE_ERROR, "pitcrew: actor %s has its mesh; another MESH line is ignored", actor.mName);
        }
        else if (meshLine)
        {
            int32_t wheel = 0;
            bool on = false;
            int32_t result = 0;
            // For a disc actor the names on the MESH line are not used; its meshes come from the
            // vehicle's list for that wheel.
            if (CrewDiscFromName(actor.mName, wheel, on))
            {
                std::vector<const char*> meshes;
                // The pointers refer to the vehicle's own strings, which must not change before
                // SetupDisc returns.
                for (const std::string& mesh : vehicle.mWheelMeshes[wheel])
                    meshes.push_back(mesh.c_str());
                result = actor.SetupDisc(on, wheel, meshes, crew.mInstance);
            }
            else
            {
                const std::string mesh = CrewMeshFileName(meshName, vehicle);
                const std::string skeleton = CrewName(skeletonName);
                // A copy, so the name passed in does not depend on the actor that is being set up.
                const std::string name = actor.mName;
                result = actor.SetupMesh(name.c_str(), mesh.c_str(), skeleton.c_str(), crew.mInstance);
            }
            if (result != 0)
            {
                // A failing mesh drops its actor and the lines up to the next one.
                actor.Reset();
                // Gives the slot back, so the next ACTOR line uses the same index again.
                --crew.mNumActors;
                current = -1;
                continue;
            }
            actor.mCrew = &crew;
            actor.mIndex = current;
            actor.mLeadOrBoard = (std::strcmp(actor.mName, "TE") == 0 || std::strcmp(actor.mName, "PB") == 0) ? 1 : 0;
        }
        float lodOut = 0.0f;
        if (line.ReadFloats("LODOUT", &lodOut) && std::isfinite(lodOut))
            actor.SetDetailOut(lodOut);
        // MOVE has to be handled before the placement keywords: such a line can hold ROTATION and
        // POSITION pairs of its own, which belong to the animation and must not move the actor.
        if (std::strstr(content, "MOVE") != nullptr)
        {
            ReadCrewMove(crew, current, line, vehicle);
            continue;
        }
        // sscanf takes "nan" and "inf"; a line with one keeps the value it had, as the crew's
        // pose events pack only finite offsets.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        // At most one of these keywords is taken from a line, and the first match in this order
        // wins. A vector with fewer than three readable numbers changes nothing.
        if (const char* at = std::strstr(content, "OFFSET"))
        {
            if (std::sscanf(at, "OFFSET %f %f %f", &x, &y, &z) == 3 && std::isfinite(x) && std::isfinite(y) &&
                std::isfinite(z))
                actor.mOffset = {x, y, z};
        }
        else if (const char* rotation = std::strstr(content, "ROTATION"))
        {
            // The single number is a heading in degrees about the y axis; the other two angles
            // stay as they are.
            if (std::sscanf(rotation, "ROTATION %f", &y) == 1 && std::isfinite(y))
                actor.mRotation.y = y * kCrewDegrees;
        }
        else if (const char* place = std::strstr(content, "POSITION"))
        {
            if (std::sscanf(place, "POSITION %f %f %f", &x, &y, &z) == 3 && std::isfinite(x) && std::isfinite(y) &&
                std::isfinite(z))
                actor.mPosition = {x, y, z};
        }
        else if (std::strstr(content, "ALWAYSON") != nullptr)
        {
            actor.mAlwaysOn = 1;
            actor.Activate();
        }
    }
}

// Returns -1 if the list itself cannot be loaded and otherwise 0, even if none of its scripts
// could be.
int32_t ReadCrewList(PitCrew& crew, const char* listFile, const CrewScriptVehicle& vehicle)
{
    zelkFileBuffer* list = ZelkLoadFile(&crew, listFile);
    if (list == nullptr)
        return -1;
    std::string folder = listFile;
    const size_t slash = folder.find_last_of('\\');
    // Scripts are named relative to the list, so its folder is kept with the trailing backslash. A
    // list without a folder gives an empty prefix.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    const char* position = reinterpret_cast<const char*>(list->data);
    std::string raw;
    FileLine line;
    bool first = true;
    while (NextCrewLine(position, raw))
    {
        line.SetLine(raw);
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        // With reduced detail the reading stops after the first script that loaded. One that
        // cannot be loaded does not count, as first is cleared only after a successful read.
        if (!first && (crew.mFlags & PitCrew::kReducedDetail) != 0)
            break;
        const std::string script = folder + line.mLine;
        zelkFileBuffer* file = ZelkLoadFile(&crew, script.c_str());
        if (file == nullptr)
            continue;
        ReadCrewScript(crew, reinterpret_cast<const char*>(file->data), vehicle, script);
        // The text can go at once, because the reader copies the names and numbers it keeps.
        ZelkFreeFile(&crew, file);
        first = false;
    }
    ZelkFreeFile(&crew, list);
    return 0;
}

} // namespace qorv
