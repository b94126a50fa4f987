// Checks one record's field list against the byte layout a test states: each field, written
// on a record of zeros, lands at its offset and size and nowhere else, and reads back.
#pragma once

#include "app/net/WireField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test
{

struct ExpectedField
{
    int32_t field;
    size_t offset;
    size_t size;
    qorv::WireKind kind;
};

inline void ExpectLayout(const qorv::WireField* fields, size_t recordSize, const std::vector<ExpectedField>& layout)
{
    using qorv::WireKind;
    size_t covered = 0;
    for (const ExpectedField& e : layout)
    {
        SCOPED_TRACE("field at " + std::to_string(e.offset));
        const qorv::WireField& f = fields[e.field];
        EXPECT_EQ(f.offset, e.offset);
        EXPECT_EQ(f.size, e.size);
        EXPECT_EQ(f.kind, e.kind);
        std::vector<uint8_t> record(recordSize, 0);
        if (e.kind == WireKind::Text)
        {
            const std::string longer(e.size + 5, 'q');
            qorv::WriteWireText(record.data(), f, longer.c_str());
            EXPECT_EQ(qorv::ReadWireText(record.data(), f), std::string(e.size - 1, 'q'));
            EXPECT_EQ(record[e.offset + e.size - 1], 0);
            record[e.offset + e.size - 1] = 'q';
        }
        else if (e.kind == WireKind::F32)
        {
            qorv::WriteWireFloat(record.data(), f, -1.5f);
            EXPECT_EQ(qorv::ReadWireFloat(record.data(), f), -1.5f);
        }
        else
        {
            // Every byte of the field non-zero: 0x81 0x82 ... little-endian.
            int64_t value = 0;
            for (size_t i = 0; i < e.size; ++i)
                value |= static_cast<int64_t>(0x81 + i) << (8 * i);
            qorv::WriteWireNumber(record.data(), f, value);
            const bool isSigned = e.kind == WireKind::S8 || e.kind == WireKind::S16 || e.kind == WireKind::S32;
            const int64_t expected =
                isSigned ? value - (int64_t{1} << (8 * e.size)) : value; // the top bit is set
            EXPECT_EQ(qorv::ReadWireNumber(record.data(), f), expected);
            for (size_t i = 0; i < e.size; ++i)
                EXPECT_EQ(record[e.offset + i], 0x81 + i);
        }
        for (size_t i = 0; i < recordSize; ++i)
            if (i < e.offset || i >= e.offset + e.size)
            {
                EXPECT_EQ(record[i], 0) << "byte " << i;
            }
        covered += e.size;
    }
    EXPECT_LE(covered, recordSize);
}

} // namespace test
