// The physical model file (".SP"): sections of keyword lines, each opened by a header line
// and ended by an empty line. "[BODY]" makes a body; "[JOINT]", "[HINGE]", "[BAR]" and
// "[JOINT&HINGE]" (a joint and a hinge alike) make constraints between bodies named earlier
// in the file. Two passes: the first counts the sections, the second reads them.
//
// Everything a later table relies on is checked before the table is touched; a model that
// breaks a limit or a rule fails with one line in the model error file.
#include "engine/physics/ModelErrorFile.h"
#include "engine/physics/MultibodySystem.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// Turns the text of a model into the body, joint, hinge and bar tables of a MultibodySystem. The
// counts size the arrays once, so the body pointers that constraints take stay valid while the
// rest is read. Reading a constraint also raises the half counts of its two bodies; only when all
// sections are in are the halves allocated, the rows ordered and the halves added with those rows,
// after which the solver can be prepared. A failure returns -1 up through every level and leaves
// the tables partly filled.
constexpr size_t kNameSize = 64; // 63 characters and the terminator

enum Section
{
    SECTION_NONE,
    SECTION_BODY,
    SECTION_JOINT,
    SECTION_HINGE,
    SECTION_BAR,
    SECTION_JOINT_AND_HINGE,
};

// The header may stand anywhere in the line, but its letter case must match. "[JOINT]" and
// "[HINGE]" with their brackets do not occur inside "[JOINT&HINGE]", so the order of the tests
// matters only for a line that holds two headers.
Section SectionOf(const char* line)
{
    if (std::strstr(line, "[JOINT&HINGE]") != nullptr)
        return SECTION_JOINT_AND_HINGE;
    if (std::strstr(line, "[BODY]") != nullptr)
        return SECTION_BODY;
    if (std::strstr(line, "[JOINT]") != nullptr)
        return SECTION_JOINT;
    if (std::strstr(line, "[HINGE]") != nullptr)
        return SECTION_HINGE;
    if (std::strstr(line, "[BAR]") != nullptr)
        return SECTION_BAR;
    return SECTION_NONE;
}

struct Counts
{
    int32_t bodies = 0;
    int32_t joints = 0;
    int32_t hinges = 0;
    int32_t bars = 0;

    void Add(Section section)
    {
        bodies += section == SECTION_BODY ? 1 : 0;
        // A joint-and-hinge section counts in both tables, so it is two constraints and 3 + 2 = 5
        // rows.
        joints += section == SECTION_JOINT || section == SECTION_JOINT_AND_HINGE ? 1 : 0;
        hinges += section == SECTION_HINGE || section == SECTION_JOINT_AND_HINGE ? 1 : 0;
        bars += section == SECTION_BAR ? 1 : 0;
    }
    int32_t Constraints() const { return joints + hinges + bars; }
    int32_t Unknowns() const { return 3 * joints + 2 * hinges + bars; }
    bool operator==(const Counts&) const = default;
};

// Collects one section, whose keywords may come in any order over several lines. Nothing reaches
// the body table until the section has ended and passed its checks.
struct BodyValues
{
    char name[kNameSize] = {};
    double mass = 1.0;
    PrincipalInertia inertia{1.0, 1.0, 1.0};
    Vector3d pos;
    Vector3d ori;
    Vector3d vel;
    Vector3d rot;
};

struct ConstraintValues
{
    char name[kNameSize] = {};
    char posBody[kNameSize] = {};
    char negBody[kNameSize] = {};
    char posName[kNameSize] = {}; // "pos" given as a body name
    Vector3d pos;
    Vector3d axis;
    Vector3d neg;
    // Tells an end point that was never given from one given as 0, 0, 0.
    bool hasNeg = false;
};

// The keyword reader gives finite numbers only.
bool IsPositive(double value)
{
    return value > 0.0;
}

// Reads one model file into a system; the system's tables are the output.
class ModelReader
{
public:
    ModelReader(MultibodySystem& system, const std::string& logFolder)
        : mSystem(system), mLogFolder(logFolder)
    {
    }

    int32_t Load(const char* path);

private:
    // The format is argument 2 because the hidden this pointer counts as argument 1.
    int32_t Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Next line of the section, normalised; false at its end.
    bool NextSectionLine();
    // A name keyword into a 64-byte buffer; false (with the message) when it is longer.
    bool ReadName(const char* key, char (&name)[kNameSize]);
    bool ReadVector(const char* key, Vector3d& value);
    int32_t ReadBody();
    int32_t ReadConstraint(Section section);
    RigidBody* FindReadBody(const char* name);
    int32_t CountMismatch();

    MultibodySystem& mSystem;
    // A reference to the system's own string, which has to be set before the reader reports
    // anything.
    const std::string& mLogFolder;
    BlowFishFile mFile;
    FileLine mLine;
    Counts mCounted;
    // Sections finished so far: the next free index of each table, and the number of bodies that a
    // name lookup may see.
    Counts mRead;
};

// Returns -1 in every case, so that a caller can report and fail in one return statement. Text
// beyond the buffer is cut off.
int32_t ModelReader::Error(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // The finished text goes through "%s", since a percent sign in a name from the file would
    // otherwise be taken as a format.
    AppendModelError(mLogFolder, "%s", text);
    return -1;
}

// The end of the file closes a section as an empty line does. A header met here is returned like
// any other data line, so a section without its empty line swallows the next one.
bool ModelReader::NextSectionLine()
{
    while (mLine.ReadFrom(mFile))
    {
        const int32_t kind = mLine.ProcessStr();
        if (kind == FILELINE_EMPTY)
            return false;
        if (kind == FILELINE_DATA)
            return true;
    }
    return false;
}

// A missing keyword is no error: the result is true and the name keeps what an earlier line gave
// it.
bool ModelReader::ReadName(const char* key, char (&name)[kNameSize])
{
    if (!mLine.FindKeyword(key))
        return true;
    char value[FileLine::kLineSize] = {};
    mLine.ReadNamePair(key, value);
    if (std::strlen(value) >= kNameSize)
    {
        Error("Name \"%s\" is longer than %d characters\n", value, static_cast<int>(kNameSize - 1));
        return false;
    }
    // The terminator lies within the 64 bytes copied: 63 characters pass the test above and end at
    // the last byte, 64 are refused.
    std::memcpy(name, value, kNameSize);
    return true;
}

bool ModelReader::ReadVector(const char* key, Vector3d& value)
{
    // Reads into a copy, so that a read that fails after one or two numbers leaves the caller's
    // vector as it was.
    Vector3d read = value;
    if (!mLine.ReadDoubles(key, &read.x, &read.y, &read.z))
        return false;
    value = read;
    return true;
}

RigidBody* ModelReader::FindReadBody(const char* name)
{
    // Stops at the bodies read, not at mNumBodies: the entries behind them are not filled yet.
    // This is also why a constraint can name only bodies from earlier sections.
    for (int32_t i = 0; i < mRead.bodies; ++i)
    {
        if (platform::EqualsNoCase(mSystem.mBody[i].mName, name))
            return &mSystem.mBody[i];
    }
    return nullptr;
}

// The usual cause is a missing empty line: two "[BODY]" headers in one block are counted as 2
// bodies but read as 1.
int32_t ModelReader::CountMismatch()
{
    return Error("Counted %d bodies, %d joints, %d hinges and %d bars but read %d, %d, %d and %d "
                 "(an empty line must end every section)\n",
                 mCounted.bodies, mCounted.joints, mCounted.hinges, mCounted.bars, mRead.bodies, mRead.joints,
                 mRead.hinges, mRead.bars);
}

int32_t ModelReader::ReadBody()
{
    BodyValues values;
    while (NextSectionLine())
    {
        if (!ReadName("NAME", values.name))
            return -1;
        mLine.ReadDoubles("MASS", &values.mass);
        mLine.ReadDoubles("INERTIA", &values.inertia.p, &values.inertia.q, &values.inertia.r);
        ReadVector("POS", values.pos);
        ReadVector("ORI", values.ori);
        ReadVector("VEL", values.vel);
        ReadVector("ROT", values.rot);
    }
    // Keeps the index below inside the array, whose length is the counted number.
    if (mRead.bodies >= mCounted.bodies)
        return CountMismatch();
    if (values.name[0] == '\0')
        return Error("Body %d must be named\n", mRead.bodies);
    if (FindReadBody(values.name) != nullptr)
        return Error("Two bodies named \"%s\"\n", values.name);
    if (!IsPositive(values.mass))
        return Error("Body \"%s\" needs a positive mass\n", values.name);
    if (!IsPositive(values.inertia.p) || !IsPositive(values.inertia.q) || !IsPositive(values.inertia.r))
        return Error("Body \"%s\" needs three positive moments of inertia\n", values.name);

    RigidBody& body = mSystem.mBody[mRead.bodies];
    // The order matters. Init supplies the inertia that SetOrientation needs for the world tensor,
    // and SetAngularVelocity derives the momentum in the final orientation. With the last two
    // swapped, SetOrientation would keep a momentum made for the identity orientation and could
    // change the angular velocity the file gave.
    body.Init(values.name, values.mass, values.inertia);
    body.mPos = values.pos;
    body.SetOrientation(values.ori);
    body.mVel = values.vel;
    body.SetAngularVelocity(values.rot);
    ++mRead.bodies;
    return 0;
}

int32_t ModelReader::ReadConstraint(Section section)
{
    ConstraintValues values;
    while (NextSectionLine())
    {
        if (!ReadName("NAME", values.name) || !ReadName("POSBODY", values.posBody) ||
            !ReadName("NEGBODY", values.negBody))
            return -1;
        // "pos" is three numbers or the name of a body whose position it takes.
        mLine.mStrict = false;
        const bool numbers = ReadVector("POS", values.pos);
        mLine.mStrict = true;
        // The last "pos" of a section wins: numbers cancel an earlier name, and a later name
        // overrides earlier numbers. A line without "pos" changes neither.
        if (numbers)
            values.posName[0] = '\0';
        else if (!ReadName("POS", values.posName))
            return -1;
        ReadVector("AXIS", values.axis);
        // The read stands first so that it runs on every line; behind hasNeg, the short circuit
        // would skip a second "neg".
        values.hasNeg = ReadVector("NEG", values.neg) || values.hasNeg;
    }

    if (values.posName[0] != '\0')
    {
        const RigidBody* copy = FindReadBody(values.posName);
        if (copy == nullptr)
            return Error("Invalid copy body name \"%s\" in hinge or joint\n", values.posName);
        values.pos = copy->mPos;
    }
    RigidBody* posBody = FindReadBody(values.posBody);
    if (posBody == nullptr)
        return Error("Invalid body name \"%s\" in hinge or joint\n", values.posBody);
    RigidBody* negBody = FindReadBody(values.negBody);
    if (negBody == nullptr)
        return Error("Invalid body name \"%s\" in hinge or joint\n", values.negBody);
    // Compares the bodies found, not the names, so two spellings that differ only in letter case
    // are caught as well.
    if (posBody == negBody)
        return Error("Constraint joins body \"%s\" to itself\n", values.posBody);

    // The counts as they would be with this section, tested before any table is written: a
    // joint-and-hinge section must fit both of its tables.
    Counts after = mRead;
    after.Add(section);
    if (after.joints > mCounted.joints || after.hinges > mCounted.hinges || after.bars > mCounted.bars)
        return CountMismatch();

    auto fill = [&](auto& record)
    {
        record.mName = values.name;
        record.mPosBody = posBody;
        record.mNegBody = negBody;
    };
    if (section == SECTION_JOINT || section == SECTION_JOINT_AND_HINGE)
    {
        Joint& joint = mSystem.mJoint[mRead.joints];
        fill(joint);
        joint.mAnchor = values.pos;
        // These counts become the sizes of the body's half arrays in AllocateHalves, so each half
        // added later needs its increment here.
        ++posBody->mNumHJoints;
        ++negBody->mNumHJoints;
    }
    if (section == SECTION_HINGE || section == SECTION_JOINT_AND_HINGE)
    {
        // An axis too short to scale to unit length (or not made of numbers) has no direction.
        const double length2 = values.axis.LengthSquared();
        // The negated comparison also refuses NaN. The squares can leave the range of a double: a
        // length of 1e-200 gives 0 and one of 1e200 gives infinity, and both are refused.
        if (!(length2 > 0.0) || !std::isfinite(length2))
            return Error("Hinge %d needs an axis that is not zero\n", mRead.hinges);
        Hinge& hinge = mSystem.mHinge[mRead.hinges];
        fill(hinge);
        hinge.mAxis = values.axis;
        ++posBody->mNumHHinges;
        ++negBody->mNumHHinges;
    }
    if (section == SECTION_BAR)
    {
        if (!values.hasNeg)
            return Error("Bar %d needs its negative end point (\"neg\")\n", mRead.bars);
        // Equal end points would give a rest length of zero and no direction along the bar.
        if (values.pos == values.neg)
            return Error("Bar %d has both end points at the same place\n", mRead.bars);
        Bar& bar = mSystem.mBar[mRead.bars];
        fill(bar);
        bar.mPosEnd = values.pos;
        bar.mNegEnd = values.neg;
        ++posBody->mNumHBars;
        ++negBody->mNumHBars;
    }
    // Taken over only on success, once every table entry of the section is filled.
    mRead = after;
    return 0;
}

int32_t ModelReader::Load(const char* path)
{
    if (!mFile.ReadOpen(path, SFMODE_ASCII))
        return Error("Could not open %s\n", path);

    // Counting stops once a limit is passed: the counts of a file of billions of sections
    // would wrap below the limits.
    while (mCounted.bodies <= MultibodySystem::kMaxBodies && mCounted.Constraints() <= MultibodySystem::kMaxConstraints &&
           mLine.ReadFrom(mFile))
    {
        if (mLine.ProcessStr() == FILELINE_DATA)
            mCounted.Add(SectionOf(mLine.mLine));
    }
    if (mCounted.bodies > MultibodySystem::kMaxBodies)
        return Error("Too many bodies (%d, at most %d)\n", mCounted.bodies, MultibodySystem::kMaxBodies);
    if (mCounted.Constraints() > MultibodySystem::kMaxConstraints)
        return Error("Too many constraints (%d, at most %d)\n", mCounted.Constraints(),
                     MultibodySystem::kMaxConstraints);
    // Only the two kernel structures, of 40 and 34 rows, avoid the general solver's limit.
    if (mCounted.Unknowns() > MultibodySystem::kMaxUnknowns)
        return Error("Too many constraint rows (%d, at most %d)\n", mCounted.Unknowns(),
                     MultibodySystem::kMaxUnknowns);

    // Counts of sections, within the limits above: never negative.
    const auto size = [](int32_t count) { return static_cast<size_t>(std::max(count, 0)); };
    mSystem.mNumBodies = mCounted.bodies;
    mSystem.mBody = std::make_unique<RigidBody[]>(size(mCounted.bodies));
    mSystem.mNumJoints = mCounted.joints;
    mSystem.mJoint = std::make_unique<Joint[]>(size(mCounted.joints));
    mSystem.mNumHinges = mCounted.hinges;
    mSystem.mHinge = std::make_unique<Hinge[]>(size(mCounted.hinges));
    mSystem.mNumBars = mCounted.bars;
    mSystem.mBar = std::make_unique<Bar[]>(size(mCounted.bars));

    mFile.Rewind();
    while (mLine.ReadFrom(mFile))
    {
        if (mLine.ProcessStr() != FILELINE_DATA)
            continue;
        const Section section = SectionOf(mLine.mLine);
        if (section == SECTION_NONE)
            continue;
        // Each reader consumes its section up to and including the empty line, so this loop goes
        // on with the line after it.
        if ((section == SECTION_BODY ? ReadBody() : ReadConstraint(section)) != 0)
            return -1;
    }
    if (!(mRead == mCounted))
        return CountMismatch();

    // Only now are the half counts of every body final. The arrays keep their size from here on,
    // which the half pointers stored below depend on.
    for (int32_t i = 0; i < mSystem.mNumBodies; ++i)
        mSystem.mBody[i].AllocateHalves();
    mSystem.mNumUnknowns = mSystem.OrderConstraints();
    DIALOG_ASSERT(mSystem.mNumUnknowns ==
                  ((mSystem.mNumJoints * 3) + (mSystem.mNumHinges * 2) + (mSystem.mNumBars * 1)));

    // The first row travels in mFlags from the ordering to the halves.
    for (int32_t i = 0; i < mSystem.mNumJoints; ++i)
    {
        Joint& joint = mSystem.mJoint[i];
        joint.mPosHalf = joint.mPosBody->AddHalfJoint(joint.mAnchor, joint.mFlags, 1);
        joint.mNegHalf = joint.mNegBody->AddHalfJoint(joint.mAnchor, joint.mFlags, 0);
        // Cleared only after both halves have taken the row, as the field holds flags from then
        // on.
        joint.mFlags = 0;
        joint.Update();
    }
    for (int32_t i = 0; i < mSystem.mNumHinges; ++i)
    {
        Hinge& hinge = mSystem.mHinge[i];
        hinge.mPosHalf = hinge.mPosBody->AddHalfHinge(hinge.mAxis, hinge.mFlags, 1, &hinge);
        hinge.mNegHalf = hinge.mNegBody->AddHalfHinge(hinge.mAxis, hinge.mFlags, 0, &hinge);
        hinge.mFlags = 0;
        hinge.Update();
    }
    for (int32_t i = 0; i < mSystem.mNumBars; ++i)
    {
        Bar& bar = mSystem.mBar[i];
        // Measured between the end points as the file places them and shared by both halves: ends
        // at (0, 0, 0) and (3, 4, 0) give 5.
        const double restLength = (bar.mPosEnd - bar.mNegEnd).Length();
        bar.mPosHalf = bar.mPosBody->AddHalfBar(bar.mPosEnd, bar.mFlags, 1, restLength);
        bar.mNegHalf = bar.mNegBody->AddHalfBar(bar.mNegEnd, bar.mFlags, 0, restLength);
        bar.mFlags = 0;
        bar.Update();
    }
    return 0;
}

} // namespace

int32_t MultibodySystem::LoadPhysicalModel(const char* path, const char* logFolder)
{
    Clear();
    // Set before the old error file is removed and before the reader is made, as both use this
    // folder. A null folder counts as an empty one.
    mLogFolder = logFolder != nullptr ? logFolder : "";
    RemoveModelErrorFile(mLogFolder);
    ModelReader reader(*this, mLogFolder);
    if (reader.Load(path) != 0)
        return -1;
    // Needs the rows and halves that a successful Load has set up.
    if (!PrepareSolver())
    {
        AppendModelError(mLogFolder, "The constraint matrix of %s cannot be factorised\n", path);
        return -1;
    }
    return 0;
}
