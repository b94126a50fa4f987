// The MAS archive's byte layout, one list of fields that the writer and the reader both walk
// (all integers 32-bit little-endian):
//   header (24 bytes): magic "HALVEXMAS10" and a zero byte, a reserved word, the entry count
//   N, a reserved word; then the directory of N entries of 256 bytes; then the entries' bytes.
//   entry: flags (0x10: one zlib stream), offset from the data start, size once read, size
//   stored, the bare file name (236 bytes, zero-terminated), a reserved word.
#pragma once

#include "engine/util/LittleEndian.h"

#include <cstddef>
#include <cstdint>

constexpr char ZELK_MAS_MAGIC[] = "HALVEXMAS10";
constexpr size_t ZELK_MAS_HEADER_SIZE = 24;
constexpr size_t ZELK_MAS_ENTRY_SIZE = 256;
constexpr size_t ZELK_MAS_NAME_SIZE = 236;
constexpr uint32_t ZELK_MAS_COMPRESSED = 0x10;

struct zelkMASHeader
{
    char magic[12] = {};
    uint32_t reserved1 = 0;
    int32_t count = 0;
    uint32_t reserved2 = 0;
};

struct zelkMASEntry
{
    uint32_t flags = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t storedSize = 0;
    char name[ZELK_MAS_NAME_SIZE] = {};
    uint32_t reserved = 0;
};

template <class Header, class Visitor> void VisitMASHeader(Header& h, Visitor& v)
{
    v.Bytes(h.magic, sizeof(h.magic));
    v.U32(h.reserved1);
    v.Int(h.count);
    v.U32(h.reserved2);
}

template <class Entry, class Visitor> void VisitMASEntry(Entry& e, Visitor& v)
{
    v.U32(e.flags);
    v.U32(e.offset);
    v.U32(e.size);
    v.U32(e.storedSize);
    v.Bytes(e.name, sizeof(e.name));
    v.U32(e.reserved);
}

// Visitors over a RecordCursor: one puts the fields into bytes, the other gets them.
struct zelkMASPut
{
    RecordCursor& cursor;
    void Bytes(const char* bytes, size_t count) { cursor.PutBytes(bytes, count); }
    void U32(uint32_t value) { cursor.PutU32(value); }
    void Int(int32_t value) { cursor.PutInt(value); }
};

struct zelkMASGet
{
    RecordCursor& cursor;
    void Bytes(char* bytes, size_t count) { cursor.GetBytes(bytes, count); }
    void U32(uint32_t& value) { value = cursor.GetU32(); }
    void Int(int32_t& value) { value = cursor.GetInt(); }
};
