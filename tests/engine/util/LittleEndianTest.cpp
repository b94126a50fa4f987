/*
 * Checks how numbers are laid out in byte records, both at given offsets and through a cursor that
 * keeps its own position. Values are written, their bytes inspected, then read back from the same
 * place. The last test undoes a rotation and offset with the inverse transform.
 */
#include "engine/util/LittleEndian.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

namespace
{

TEST(LittleEndianTest, FieldsAreLowByteFirst)
{
    uint8_t record[8] = {};
    // -2 is 0xFFFFFFFE, so 0xFE comes first; 1.0f is 0x3F800000, so 0x80 and 0x3F come last.
    PutInt(record, 0, -2);
    PutFloat(record, 4, 1.0f);
    EXPECT_EQ(record[0], 0xFE);
    EXPECT_EQ(record[3], 0xFF);
    EXPECT_EQ(record[6], 0x80);
    EXPECT_EQ(record[7], 0x3F);
    EXPECT_EQ(GetInt(record, 0), -2);
    EXPECT_EQ(GetFloat(record, 4), 1.0f);

    // A double's low word comes first: 1.0 is 0x3FF0000000000000.
    uint8_t wide[10] = {};
    // Offset 1 is unaligned, and bytes 0 and 9 lie just outside the eight written, so both must
    // stay zero.
    PutDouble(wide, 1, 1.0);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[7], 0xF0);
    EXPECT_EQ(wide[8], 0x3F);
    EXPECT_EQ(wide[9], 0);
    EXPECT_EQ(GetDouble(wide, 1), 1.0);
    PutDouble(wide, 1, -1234.5678);
    EXPECT_EQ(GetDouble(wide, 1), -1234.5678);

    uint8_t shortField[3] = {};
    PutU16(shortField, 1, 0x1F90);
    EXPECT_EQ(shortField[0], 0);
    EXPECT_EQ(shortField[1], 0x90);
    EXPECT_EQ(shortField[2], 0x1F);
    EXPECT_EQ(GetU16(shortField, 1), 0x1F90);
    PutU16(shortField, 0, 0xFFFF);
    EXPECT_EQ(GetU16(shortField, 0), 0xFFFF);
}

TEST(LittleEndianTest, ACursorNeverPassesTheEndOfItsRecord)
{
    uint8_t record[10] = {};
    RecordCursor out(record, 8);
    out.PutInt(1);
    out.PutU32(2);
    EXPECT_FALSE(out.Overrun());
    out.PutFloat(3.0f);
    EXPECT_TRUE(out.Overrun());
    EXPECT_EQ(record[8], 0);

    // A 16-bit field needs its two bytes.
    uint8_t pair[3] = {};
    RecordCursor shortOut(pair, 3);
    shortOut.PutU16(0x0102);
    // One byte is left, so nothing may be stored: pair[2] stays 0 instead of taking the low byte
    // 0x04.
    shortOut.PutU16(0x0304);
    EXPECT_TRUE(shortOut.Overrun());
    EXPECT_EQ(pair[2], 0);
    RecordCursor shortIn(static_cast<const uint8_t*>(pair), 3);
    EXPECT_EQ(shortIn.GetU16(), 0x0102);
    EXPECT_EQ(shortIn.GetU16(), 0);
    EXPECT_TRUE(shortIn.Overrun());

    const uint8_t* bytes = record;
    RecordCursor in(bytes, 8);
    EXPECT_EQ(in.GetInt(), 1);
    uint8_t rest[6] = {9, 9, 9, 9, 9, 9};
    // Six bytes are asked for with four left. rest[0] becomes 0, neither its old 9 nor the 2 held
    // in record[4], and the next read gives 0 as well.
    in.GetBytes(rest, sizeof rest);
    EXPECT_TRUE(in.Overrun());
    EXPECT_EQ(rest[0], 0);
    EXPECT_EQ(in.GetU32(), 0u);
}

TEST(LittleEndianTest, WorldToLocalUndoesTheBodyTransform)
{
    const Matrix3 m = EulerToMatrix({0.3f, -1.2f, 0.1f});
    const Vector3 position{10.0f, -2.0f, 5.0f};
    const Vector3 local{0.5f, 1.0f, -2.0f};
    const Vector3 world = Matrix3Transform(m, local) + position;
    const Vector3 back = WorldToLocal(m, position, world);
    EXPECT_NEAR(back.x, local.x, 1e-5f);
    EXPECT_NEAR(back.y, local.y, 1e-5f);
    EXPECT_NEAR(back.z, local.z, 1e-5f);
    // Zero angles give an exact identity, so the product can be compared without a tolerance.
    const Matrix3 identity = Matrix3Multiply(m, EulerToMatrix({0.0f, 0.0f, 0.0f}));
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(identity.m[k], m.m[k]);
}

} // namespace
