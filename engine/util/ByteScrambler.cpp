/*
 * Enciphers and deciphers byte runs by adding or subtracting a key byte looked up in one shared
 * 256-entry table. Init must run first, as it allocates the work buffer and sets the state that
 * picks the keys. Both directions go through Process, which advances that state alike, so a reader
 * starting from the writer's seed stays in step.
 */
#include "engine/util/ByteScrambler.h"

#include "framework/DialogAssert.h"

#include <bit>

namespace
{

// The shared permutation of the byte values, and how many scramblers use it. Its
// parameters are part of the scrambled file format: changing any of them makes every
// stored file unreadable.
uint8_t* sTable = nullptr;
int32_t sTableUsers = 0;

constexpr uint32_t kTableStartA = 59;
constexpr uint32_t kTableStartB = 17;
constexpr uint32_t kTableStepA = 47;
constexpr uint32_t kTableBoundA = 251;
constexpr uint32_t kTableStepB = 101;
constexpr uint32_t kTableBoundB = 241;

uint8_t* BuildTable()
{
    uint8_t* table = new uint8_t[256];
    bool taken[256] = {};
    uint32_t a = kTableStartA;
    uint32_t b = kTableStartB;
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Entries 0, 1 and 2 come out as 17, (118 + 106) & 0xFF = 224 and (219 + 153 * 2) & 0xFF =
        // 13.
        uint32_t candidate = (b + a * i) & 0xFF;
        while (taken[candidate])
        {
            // A value already used moves on to the next free one, which exists because fewer than
            // 256 are taken here. The step also raises b, so each collision shifts later entries.
            candidate = (candidate + 1) & 0xFF;
            ++b;
        }
        table[i] = static_cast<uint8_t>(candidate);
        taken[candidate] = true;
        a = (a + kTableStepA) % kTableBoundA;
        b = (b + kTableStepB) % kTableBoundB;
    }
    return table;
}

} // namespace

ByteScrambler::ByteScrambler()
{
    if (sTable == nullptr)
        sTable = BuildTable();
    ++sTableUsers;
}

ByteScrambler::~ByteScrambler()
{
    if (--sTableUsers == 0)
    {
        delete[] sTable;
        sTable = nullptr;
    }
}

void ByteScrambler::Init(int32_t seed)
{
    // Kept when seeding again; only the key stream restarts.
    if (mpWork == nullptr)
        mpWork = std::make_unique<uint8_t[]>(kWorkBufferSize);
    mCounter = 0;
    mSeed = seed;
    mState = static_cast<uint32_t>(seed);
}

int32_t ByteScrambler::GetKindId() const
{
    return kKindId;
}

const char* ByteScrambler::GetName() const
{
    return "Chicane byte scrambler";
}

void ByteScrambler::Reset()
{
    Init(mSeed);
}

const uint8_t* ByteScrambler::Scramble(const void* data, int32_t length)
{
    return Process(data, length, true, false);
}

const uint8_t* ByteScrambler::Descramble(const void* data, int32_t length, bool lineFeedToZero)
{
    return Process(data, length, false, lineFeedToZero);
}

const uint8_t* ByteScrambler::Process(const void* data, int32_t length, bool scramble, bool lineFeedToZero)
{
    // clang-format off
    DIALOG_ASSERT(( mpWork != 0 ) && "ByteScrambler used before Init()");
    DIALOG_ASSERT(( length >= 0 && length <= kWorkBufferSize ) && "ByteScrambler length out of range");
    DIALOG_ASSERT(( data != 0 || length == 0 ) && "NULL data pointer passed to ByteScrambler");
    // clang-format on
    if (mpWork == nullptr || length < 0 || length > kWorkBufferSize || (data == nullptr && length != 0))
        return nullptr;

    const uint8_t* in = static_cast<const uint8_t*>(data);
    uint8_t* out = mpWork.get();
    for (int32_t i = 0; i < length; ++i)
    {
        // Counted before use, so the first byte mixes in 1. From seed 0 the state runs 0, 1, 0,
        // giving keys 17, 224, 17.
        ++mCounter;
        const uint8_t key = sTable[mState & 0xFF];
        if (scramble)
        {
            out[i] = static_cast<uint8_t>(in[i] + key);
        }
        else
        {
            out[i] = static_cast<uint8_t>(in[i] - key);
            if (lineFeedToZero && out[i] == '\n')
                out[i] = 0;
        }
        // Data never enters the state, so replacing a line feed leaves later keys unchanged.
        mState = std::rotl(mState, 1) ^ mCounter;
    }
    return out;
}
