/*
 * Checks how a sound's name leads to loaded sample data. A name gets its extension, is tried by
 * itself and then behind the search paths in the order they were added, and sounds that ask for
 * the same name share one counted image. Data loaded directly is handed back with
 * ReleaseSampleData, while a TonkSound gives up its share in Unload. The last test uses the file
 * functions directly.
 */
#include "AudioFixture.h"

#include "app/audio/SampleData.h"
#include "app/audio/TonkFile.h"

#include <filesystem>

namespace
{

using qorv::SampleData;
using qorv::TonkSound;

using TonkFileTest = test::AudioFixture;

TEST_F(TonkFileTest, TheExtensionIsAddedUnlessTheNameHoldsIt)
{
    // The extension is matched without regard to case and anywhere in the name, so "mid.wav.old"
    // is opened as it stands.
    const struct
    {
        const char* file;
        const char* name;
    } cases[] = {
        {"plain.wav", "plain"},
        {"UPPER.WAV", "UPPER.WAV"},
        {"mid.wav.old", "mid.wav.old"},
    };
    for (const auto& c : cases)
    {
        mDir.Write(c.file, test::WavBytes(10));
        SampleData* data = mSystem->LoadSampleData(c.name, -1, -1);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->mFormat.rate, 22050);
        mSystem->ReleaseSampleData(data);
    }
    // "plain.wav" does not exist as "plain.wav.wav", and no name gets a second extension.
    mDir.Write("only.wav.wav", test::WavBytes(10));
    EXPECT_EQ(mSystem->LoadSampleData("only.wav", -1, -1), nullptr);
}

TEST_F(TonkFileTest, ANameMissingByItselfIsFoundUnderTheFirstPathThatHasIt)
{
    mDir.Write("one/other.wav", test::WavBytes(10));
    // The two engine files differ in their rate, so the 11025 below tells that "two/" was reached
    // before "three/".
    mDir.Write("two/engine.wav", test::WavBytes(10, 1, 16, 11025));
    mDir.Write("three/engine.wav", test::WavBytes(10, 1, 16, 44100));
    for (const char* path : {"one/", "two/", "three/"})
        mSystem->AddSearchPath(path);
    SampleData* data = mSystem->LoadSampleData("engine", -1, -1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mFormat.rate, 11025);
    mSystem->ReleaseSampleData(data);
}

TEST_F(TonkFileTest, NamesThatLeaveTheFoldersOrDoNotFitAreRefused)
{
    mDir.Write("inner/x.wav", test::WavBytes(10));
    mSystem->AddSearchPath("inner/");
    // This path and the absolute one lead back to a file that exists, so a null result comes from
    // the refusal and not from a missing file.
    const std::string outside = "../" + std::filesystem::path(mDir.Path()).filename().string() + "/inner/x";
    const std::string absolute = mDir.Path() + "/inner/x";
    const std::string longName(qorv::TonkSystem::kNameBufferSize - 6, 'x');
    for (const std::string& name : {outside, absolute, std::string("C:x"), std::string("\\x"), longName})
        EXPECT_EQ(mSystem->LoadSampleData(name.c_str(), -1, -1), nullptr) << name;
    // The name fits by itself but not behind the folder.
    std::string fitsAlone(qorv::TonkSystem::kNameBufferSize - 8, 'y');
    // With its extension the name has kNameBufferSize - 4 characters; "inner/" adds six and takes
    // it past the buffer.
    EXPECT_EQ(mSystem->LoadSampleData(fitsAlone.c_str(), -1, -1), nullptr);
    SampleData* inside = mSystem->LoadSampleData("x", -1, -1);
    EXPECT_NE(inside, nullptr);
    mSystem->ReleaseSampleData(inside);
}

TEST_F(TonkFileTest, TwoSoundsShareOneImageUntilBothAreUnloaded)
{
    TonkSound* first = MakeSound(0, 0, "shared");
    // Names are compared without regard to case, so this load finds the first sound's image.
    TonkSound* second = MakeSound(0, 0, "SHARED");
    ASSERT_EQ(first->GetData(), second->GetData());
    EXPECT_EQ(first->GetData()->mReferences, 2);
    EXPECT_EQ(mRecorder->LiveBuffers(), 1);
    first->Unload();
    EXPECT_EQ(mRecorder->LiveBuffers(), 1);
    EXPECT_EQ(PlayAt(second, Vector3{}), 0);
    EXPECT_EQ(mRecorder->Sample(second->GetVoice()->mSample).starts, 1);
    second->Unload();
    EXPECT_EQ(mRecorder->LiveBuffers(), 0);
    // A name with and without the extension are different keys.
    TonkSound* bare = MakeSound(0, 0, "key");
    const qorv::StreamFileEntry entry("key.wav");
    std::unique_ptr<TonkSound> named(mSystem->CreateSound(&entry, 0, 0));
    ASSERT_EQ(named->Load(), 0);
    // Both names reach the same file, but the image is looked up by the name as given, before the
    // extension is added.
    EXPECT_NE(named->GetData(), bare->GetData());
}

TEST_F(TonkFileTest, SeeksCountFromTheStartOfTheData)
{
    mDir.Write("ten.bin", "0123456789");
    void* handle = nullptr;
    ASSERT_EQ(qorv::TonkFileOpen("ten.bin", &handle), 1);
    EXPECT_EQ(qorv::TonkFileSeek(handle, -4, qorv::TONK_SEEK_END), 6);
    char bytes[8] = {};
    // Eight bytes are asked for and four are left. The zeroed buffer ends the string for the
    // comparison that follows.
    EXPECT_EQ(qorv::TonkFileRead(handle, bytes, 8), 4);
    EXPECT_STREQ(bytes, "6789");
    EXPECT_EQ(qorv::TonkFileSeek(handle, 2, qorv::TONK_SEEK_BEGIN), 2);
    EXPECT_EQ(qorv::TonkFileSeek(handle, 3, qorv::TONK_SEEK_CURRENT), 5);
    // An unknown origin leaves the position where it was.
    EXPECT_EQ(qorv::TonkFileSeek(handle, 1, 7), 5);
    qorv::TonkFileClose(handle);
    // Starts non-null so that the test can see a failed open clear the handle.
    void* missing = &handle;
    EXPECT_EQ(qorv::TonkFileOpen("absent.bin", &missing), 0);
    EXPECT_EQ(missing, nullptr);
}

} // namespace
