/*
 * Loads short model texts into a MultibodySystem and checks the bodies, joints, hinges and bars
 * that come out, or the message that a failed load leaves behind. Most tests pass their text
 * through test::LoadModelText with a TempDir; it returns 0 for success and -1 for failure, and
 * test::ModelErrors then reads the message back from that folder. The later tests call
 * LoadPhysicalModel directly where the path, the log folder or the enciphered file form matters.
 * Counts such as mNumUnknowns show how many constraint rows the sections added up to.
 */
#include "ModelFiles.h"
#include "engine/physics/MultibodySystem.h"
#include "engine/util/BlowFishFile.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Ends with an empty line so that a test can append a section directly; without it the next header
// would run into the arm's section. The chassis has no pos and so sits at the origin, which makes
// offsets from it equal to world positions, while the arm's centre is at (1,0,0).
const std::string kTwoBodies = "[BODY]\nname=chassis\nmass=800\ninertia=(300,900,700)\n\n"
                               "[BODY]\nname=arm\npos=(1.0,0.0,0.0)\n\n";

} // namespace

TEST(PhysicalModelFile, ALoneBodyLoadsWithDefaultsAndNoUnknowns)
{
    test::TempDir dir;
    dir.Write("pmodel_error.txt", "old message\n");
    MultibodySystem system;
    ASSERT_EQ(0, test::LoadModelText(system, dir, "// one body\n[BODY]\nname=Crate\n"));
    EXPECT_EQ(0, system.mNumUnknowns);
    ASSERT_EQ(1, system.mNumBodies);
    const RigidBody& body = system.mBody[0];
    // Names are stored in upper case, so expected names here are in capitals whatever the model
    // text uses.
    EXPECT_EQ("CRATE", body.mName);
    EXPECT_EQ(1.0, body.mMass);
    EXPECT_EQ(1.0, body.mInertia.p);
    EXPECT_EQ(1.0, body.mInertia.q);
    EXPECT_EQ(1.0, body.mInertia.r);
    EXPECT_EQ(Vector3d(), body.mPos);
    EXPECT_EQ(Matrix3d(), body.mOri);
    // A successful load leaves no error file, not even the one from before.
    EXPECT_FALSE(fs::exists(dir / "pmodel_error.txt"));
    // With no constraints there is nothing to solve, and the solver must accept that as success.
    EXPECT_EQ(0, system.SolveConstraints());
}

TEST(PhysicalModelFile, BodyKeywordsInAnyCase)
{
    // The last variant also puts blanks after the commas, so a vector value has to be read up to
    // its closing bracket and not just to the next blank.
    for (const char* keys : {"mass=3 inertia=(2,4,5)", "MASS=3 INERTIA=(2,4,5)", "Mass=3 InErTiA=(2, 4, 5)"})
    {
        SCOPED_TRACE(keys);
        test::TempDir dir;
        MultibodySystem system;
        const std::string text = std::string("[BODY]\nName=hub\n") + keys +
                                 "\npos=(1,2,3) ori=(0.1,0.2,0.3)\nvel=(4,5,6)\nrot=(0,0,2) // spinning\n";
        ASSERT_EQ(0, test::LoadModelText(system, dir, text));
        const RigidBody& body = system.mBody[0];
        EXPECT_EQ(3.0, body.mMass);
        // The second moment, 4, gives 1/4 = 0.25. This shows that the inverse is derived from the
        // loaded value and not left at the default.
        EXPECT_EQ(0.25, body.mInvInertia.y);
        EXPECT_EQ((Vector3d{1.0, 2.0, 3.0}), body.mPos);
        EXPECT_EQ(Matrix3d::FromEuler({0.1, 0.2, 0.3}), body.mOri);
        EXPECT_EQ((Vector3d{4.0, 5.0, 6.0}), body.mVel);
        EXPECT_EQ((Vector3d{0.0, 0.0, 2.0}), body.mAngVel);
    }
}

TEST(PhysicalModelFile, JointAndHingeMakeARevoluteJointAnchoredAtANamedBody)
{
    test::TempDir dir;
    MultibodySystem system;
    // One section makes both a joint and a hinge, which share the name and the two bodies. A body
    // name as pos copies that body's position, and the axis is given with length 2 on purpose to
    // show that it is normalised.
    const std::string text = kTwoBodies + "[JOINT&HINGE]\nname=pivot\nposbody=arm negbody=Chassis\n"
                                          "pos=ARM axis=(0,0,2)\n";
    ASSERT_EQ(0, test::LoadModelText(system, dir, text));
    // A joint takes three rows and a hinge two, so the pair gives 3 + 2 = 5.
    EXPECT_EQ(5, system.mNumUnknowns);
    ASSERT_EQ(1, system.mNumJoints);
    ASSERT_EQ(1, system.mNumHinges);
    const Joint& joint = system.mJoint[0];
    const Hinge& hinge = system.mHinge[0];
    EXPECT_EQ("PIVOT", joint.mName);
    EXPECT_EQ("PIVOT", hinge.mName);
    EXPECT_EQ(system.FindBody("arm"), joint.mPosBody);
    EXPECT_EQ(system.FindBody("chassis"), hinge.mNegBody);
    EXPECT_EQ((Vector3d{1.0, 0.0, 0.0}), joint.mAnchor);
    EXPECT_EQ(0, joint.mFlags);
    EXPECT_EQ(0, hinge.mFlags);
    // The halves: the anchor is the arm's centre and one metre from the chassis' centre.
    EXPECT_EQ(Vector3d(), joint.mPosHalf->mOffset);
    EXPECT_EQ((Vector3d{1.0, 0.0, 0.0}), joint.mNegHalf->mOffset);
    // The sign tells the two halves apart: 1 on the positive body, 0 on the negative one.
    EXPECT_EQ(1, joint.mPosHalf->mSign);
    EXPECT_EQ(0, joint.mNegHalf->mSign);
    EXPECT_EQ((Vector3d{0.0, 0.0, 1.0}), hinge.mPosHalf->mAxis);
    // Both halves name the same row because they are the two bodies' parts of one constraint.
    EXPECT_EQ(hinge.mPosHalf->mRow, hinge.mNegHalf->mRow);
    EXPECT_EQ(&hinge, hinge.mNegHalf->mHinge);
    EXPECT_EQ(system.mRows, system.mBody[0].mRows);
    EXPECT_EQ(system.mRhs, system.mBody[1].mRhs);
}

TEST(PhysicalModelFile, BarsKeepTheirEndsAndRestLength)
{
    test::TempDir dir;
    MultibodySystem system;
    // The first bar runs from (0,0.5,0) to (1,0.5,0): length 1, direction (1,0,0) from negative to
    // positive end, and an offset of (0,0.5,0) from the arm's centre. The second spans (0,0,3) -
    // (3,0,-1) = (-3,0,4), so its length is 5.
    const std::string text = kTwoBodies +
                             "[BAR]\nposbody=arm negbody=chassis pos=(1,0.5,0) neg=(0,0.5,0)\n\n"
                             "[BAR]\nname=link\nposbody=chassis negbody=arm\npos=(0,0,3)\nneg=(3,0,-1)\n";
    ASSERT_EQ(0, test::LoadModelText(system, dir, text));
    // A bar holds one distance and takes one row, so two bars make two unknowns.
    EXPECT_EQ(2, system.mNumUnknowns);
    const Bar& unnamed = system.mBar[0];
    EXPECT_TRUE(unnamed.mName.empty());
    EXPECT_EQ(1.0, unnamed.mPosHalf->mRestLength);
    EXPECT_EQ((Vector3d{0.0, 0.5, 0.0}), unnamed.mPosHalf->mOffset);
    EXPECT_EQ((Vector3d{1.0, 0.0, 0.0}), unnamed.mPosHalf->mWorldDir);
    EXPECT_EQ(5.0, system.mBar[1].mNegHalf->mRestLength);
    EXPECT_EQ(&system.mBar[1], system.FindBar("Link"));
    // An empty name finds nothing, even though bar 0 has exactly that name; unnamed bars can be
    // reached by index only.
    EXPECT_EQ(nullptr, system.FindBar(""));
}

TEST(PhysicalModelFile, ModelErrorsLeaveTheirOneLine)
{
    const std::string longName(64, 'A');
    const std::string name63(63, 'B');
    std::string manyBodies;
    // One body more than the limit of 32.
    for (int i = 0; i < 33; ++i)
        manyBodies += "[BODY]\nname=b" + std::to_string(i) + "\n\n";
    std::string manyBars = kTwoBodies;
    // 128 bars need just 128 rows, well inside the 255 allowed, so it is the limit of 127
    // constraints that fails.
    for (int i = 0; i < 128; ++i)
        manyBars += "[BAR]\nposbody=arm negbody=chassis pos=(0,0,0) neg=(0,1,0)\n\n";
    std::string manyRows = kTwoBodies;
    // 86 joints stay below the limit on constraints but need 86 * 3 = 258 rows. 85 joints would
    // need exactly 255 and fit.
    for (int i = 0; i < 86; ++i)
        manyRows += "[JOINT]\nposbody=arm negbody=chassis\n\n";
    struct Case
    {
        const char* what;
        std::string text;
        std::string message;
    };
    // Unnamed sections are reported by their index, counted from 0. Body names are looked up while
    // the file is read, so a joint cannot refer to a body that comes after it. The axis of 1e-200
    // is not zero, but its square, 1e-400, is below the smallest double and becomes 0. Where the
    // empty line is left out, the [JOINT] header is counted but swallowed by the body's section,
    // hence 1 joint counted and 0 read.
    const Case cases[] = {
        {"body without a name", "[BODY]\nname=a\n\n[BODY]\nmass=2\n", "Body 1 must be named\n"},
        {"two bodies named alike", "[BODY]\nname=a\n\n[BODY]\nname=A\n", "Two bodies named \"A\"\n"},
        {"name of 64 characters", "[BODY]\nname=" + longName + "\n",
         "Name \"" + longName + "\" is longer than 63 characters\n"},
        {"joint at a body named later",
         "[BODY]\nname=a\n\n[JOINT]\nposbody=a negbody=a pos=b\n\n[BODY]\nname=b\n",
         "Invalid copy body name \"B\" in hinge or joint\n"},
        {"unknown positive body", kTwoBodies + "[HINGE]\nposbody=wheel negbody=arm axis=(1,0,0)\n",
         "Invalid body name \"WHEEL\" in hinge or joint\n"},
        {"missing negative body", kTwoBodies + "[JOINT]\nposbody=arm\n",
         "Invalid body name \"\" in hinge or joint\n"},
        {"body joined to itself", kTwoBodies + "[JOINT]\nposbody=arm negbody=ARM\n",
         "Constraint joins body \"ARM\" to itself\n"},
        {"bar without a negative end", kTwoBodies + "[BAR]\nposbody=arm negbody=chassis pos=(0,1,0)\n",
         "Bar 0 needs its negative end point (\"neg\")\n"},
        {"bar with coinciding ends",
         kTwoBodies + "[BAR]\nposbody=arm negbody=chassis pos=(0,1,0) neg=(0,1,0)\n",
         "Bar 0 has both end points at the same place\n"},
        {"hinge without an axis", kTwoBodies + "[HINGE]\nposbody=arm negbody=chassis\n",
         "Hinge 0 needs an axis that is not zero\n"},
        {"hinge with an axis too short to have a direction",
         kTwoBodies + "[HINGE]\nposbody=arm negbody=chassis axis=(1e-200,0,0)\n", "Hinge 0 needs an axis that is not zero\n"},
        {"zero mass", "[BODY]\nname=a mass=0\n", "Body \"A\" needs a positive mass\n"},
        {"negative moment", "[BODY]\nname=a inertia=(1,-1,1)\n",
         "Body \"A\" needs three positive moments of inertia\n"},
        {"sections without an empty line between them", "[BODY]\nname=a\n[JOINT]\nposbody=a negbody=a\n",
         "Counted 1 bodies, 1 joints, 0 hinges and 0 bars but read 1, 0, 0 and 0 (an empty line must end "
         "every "
         "section)\n"},
        {"33 bodies", manyBodies, "Too many bodies (33, at most 32)\n"},
        {"128 constraints", manyBars, "Too many constraints (128, at most 127)\n"},
        {"258 rows", manyRows, "Too many constraint rows (258, at most 255)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // The old message makes the comparison below also prove that a failing load replaces the
        // file's content and does not append to it.
        dir.Write("pmodel_error.txt", "message of an earlier load\n");
        MultibodySystem system;
        EXPECT_EQ(-1, test::LoadModelText(system, dir, c.text));
        EXPECT_EQ(c.message, test::ModelErrors(dir));
    }

    // 63 characters are a name.
    test::TempDir dir;
    MultibodySystem system;
    EXPECT_EQ(0, test::LoadModelText(system, dir, "[BODY]\nname=" + name63 + "\n"));
    EXPECT_NE(nullptr, system.FindBody(name63.c_str()));
}

TEST(PhysicalModelFile, AFileThatCannotBeOpened)
{
    test::TempDir dir;
    MultibodySystem system;
    const std::string path = dir / "missing.SP";
    // The second argument is the folder that receives pmodel_error.txt, separate from the model's
    // own path.
    EXPECT_EQ(-1, system.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
    EXPECT_EQ("Could not open " + path + "\n", test::ModelErrors(dir));
}

TEST(PhysicalModelFile, AValueThatDoesNotScanIsReportedByTheReader)
{
    test::BoxProbe probe;
    test::TempDir dir;
    MultibodySystem system;
    ::testing::internal::CaptureStderr();
    // A value that cannot be read does not fail the load: the result is 0 and the mass keeps its
    // default of 1.
    ASSERT_EQ(0, test::LoadModelText(system, dir, "[BODY]\nname=a\nmass=heavy\n"));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // A data error: a plain line, no box.
    EXPECT_EQ(0u, probe.Count());
    // Keyword and value appear in capitals because the text is converted before it is scanned; the
    // file itself has "mass=heavy".
    EXPECT_NE(std::string::npos, printed.find("the value of MASS (\"HEAVY\") could not be read; it is ignored.\n"))
        << printed;
    EXPECT_EQ(1.0, system.mBody[0].mMass);
}

TEST(PhysicalModelFile, TheErrorFileIsWrittenInTheLogFolderOnlyAndNeverThroughALink)
{
    test::TempDir dir;
    // The nameless body makes every load of this file fail, so each call below has a message to
    // write.
    const std::string model = dir.Write("bad.SP", "[BODY]\nmass=2\n");
    fs::create_directories(dir / "UserData/Log");
    MultibodySystem system;

    // The log folder as Config.ini gives it, with backslashes and in another letter case.
    const std::string folder = dir.Path() + "/USERDATA\\log\\";
    EXPECT_EQ(-1, system.LoadPhysicalModel(model.c_str(), folder.c_str()));
    EXPECT_EQ("Body 0 must be named\n", test::TempDir::Read(dir / "UserData/Log/pmodel_error.txt"));
    // A relative path means the working directory, where a message would land if the folder were
    // ignored.
    EXPECT_FALSE(fs::exists("pmodel_error.txt"));

    // A link in the file's place is removed itself at the start of a load; its target stays.
    const std::string target = dir.Write("target.txt", "keep");
    fs::remove(dir / "UserData/Log/pmodel_error.txt");
    fs::create_symlink(target, dir / "UserData/Log/pmodel_error.txt");
    EXPECT_EQ(-1, system.LoadPhysicalModel(model.c_str(), folder.c_str()));
    // Had the load written through the link, the target would now hold the message.
    EXPECT_EQ("keep", test::TempDir::Read(target));
    EXPECT_FALSE(fs::is_symlink(dir / "UserData/Log/pmodel_error.txt"));
    EXPECT_EQ("Body 0 must be named\n", test::TempDir::Read(dir / "UserData/Log/pmodel_error.txt"));

    // Without a log folder nothing is written anywhere.
    EXPECT_EQ(-1, system.LoadPhysicalModel(model.c_str(), ""));
    EXPECT_FALSE(fs::exists("pmodel_error.txt"));
}

TEST(PhysicalModelFile, ReadsTheEncipheredDataFileForm)
{
    // Ties the cipher to the scope, so it is destroyed even when a failed ASSERT leaves the test
    // early. It is declared first and therefore outlives the file and the system that are used
    // after it.
    struct Cipher
    {
        Cipher() { BlowFishFile::CreateCipher(); }
        ~Cipher() { BlowFishFile::DestroyCipher(); }
    } cipher;
    test::TempDir dir;
    const std::string path = dir / "sealed.SP";
    const std::string text = kTwoBodies + "[JOINT]\nposbody=arm negbody=chassis pos=(0.5,0,0)\n";
    {
        BlowFishFile file;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        file.Write(text.data(), static_cast<int32_t>(text.size()));
        // The file has to be closed before the load opens the same path, or part of the text might
        // not be written yet.
        ASSERT_TRUE(file.Close());
    }
    MultibodySystem system;
    EXPECT_EQ(0, system.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
    EXPECT_EQ(3, system.mNumUnknowns);
}

TEST(PhysicalModelFile, ASecondLoadStartsFromEmpty)
{
    test::TempDir dir;
    MultibodySystem system;
    ASSERT_EQ(0, test::LoadModelText(system, dir, kTwoBodies + "[JOINT]\nposbody=arm negbody=chassis\n"));
    // A flag changed by hand after loading must not survive into the joint that the next load puts
    // in the same slot.
    system.mJoint[0].mFlags = CONSTRAINT_DISABLED;
    ASSERT_EQ(
        0, test::LoadModelText(system, dir, kTwoBodies + "[JOINT]\nposbody=arm negbody=chassis\n", "b.SP"));
    EXPECT_EQ(0, system.mJoint[0].mFlags);
    EXPECT_EQ(-1, test::LoadModelText(system, dir, "[BODY]\nname=x\n\n[BODY]\n", "c.SP"));
    // What was read before the failure stays.
    EXPECT_EQ(2, system.mNumBodies);
    EXPECT_EQ("X", system.mBody[0].mName);
    EXPECT_EQ(0, system.mNumJoints);
}
