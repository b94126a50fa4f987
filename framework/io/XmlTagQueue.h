// The XML serializer's queue of tag records, in document order: a start record per element
// with its text and the attributes reads look at ("type" and "ID"), and an end record. A
// whole document waits in it, so a record is small and its texts are ranges of one block
// of characters; element names and types repeat, and each is kept once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qorv::io
{

// One record as the reads see it.
struct XmlTag
{
    // The element name; "/" and the name for an end record.
    std::string m_name;
    // The character data between the start tag and the first child element; an end
    // record keeps none (the text after a child element is never read).
    std::string m_text;
    // Empty when the attribute is missing; a name given twice keeps its first value.
    std::string m_type;
    std::string m_id;
    bool m_isEnd = false;
    // The line at which the tag ended.
    int m_line = 0;
    // An item cut from a compact list: it has no "type" and takes any typed read.
    bool m_generated = false;
};

class XmlTagQueue
{
public:
    XmlTagQueue();
    bool empty() const { return size() == 0; }
    size_t size() const { return m_front.size() + (m_tail - m_head); }
    void clear();

    // Building. False, with nothing added, when the texts would outgrow 4 GiB.
    bool pushStart(std::string_view name, int line);
    bool pushEnd(std::string_view name, int line);
    // To the last record: "type" and "ID" are kept, other attributes are not read.
    bool addAttribute(std::string_view name, std::string_view value);
    bool addText(std::string_view text);
    // Puts a start record named "Generated" with the item as its text, and its end record,
    // for each item, in their order, in front of the first record.
    bool pushFrontItems(const std::vector<std::string>& items, int line);

    // The records from the front: index 0 is the first.
    bool isEnd(size_t index) const { return record(index).flags & kEnd; }
    std::string_view type(size_t index) const { return view(record(index).type); }
    XmlTag tag(size_t index) const;
    void pop_front();

private:
    enum Flags : uint8_t
    {
        kEnd = 1,
        kGenerated = 2,
        kHasType = 4,
        kHasId = 8,
    };
    struct Range
    {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    struct Record
    {
        Range name;
        Range text;
        Range type;
        Range id;
        int32_t line = 0;
        uint8_t flags = 0;
    };
    // Records live in blocks of this many, so that a long document allocates seldom and
    // never copies the records it has.
    static constexpr size_t kBlock = 1024;

    const Record& record(size_t index) const;
    Record& last();
    bool append(const Record& record);
    std::string_view view(const Range& range) const
    {
        return std::string_view(m_texts).substr(range.offset, range.length);
    }
    bool store(std::string_view text, Range& range);
    // Names and types repeat: one that is already among the texts is not stored again.
    bool storeShared(std::string_view text, Range& range);

    // Records put back in front of the others.
    std::deque<Record> m_front;
    std::vector<std::unique_ptr<Record[]>> m_blocks;
    // Positions of the first record and past the last, counted over all blocks.
    size_t m_head = 0;
    size_t m_tail = 0;
    std::string m_texts;
    // Where names and types were stored, by a hash of the text.
    std::vector<Range> m_shared;
};

} // namespace qorv::io
