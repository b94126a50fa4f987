#include "framework/io/XmlTagQueue.h"

namespace qorv::io
{

namespace
{

constexpr size_t kSharedSlots = 256;

size_t slotOf(std::string_view text)
{
    size_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % kSharedSlots;
}

} // namespace

XmlTagQueue::XmlTagQueue() : m_shared(kSharedSlots)
{
}

void XmlTagQueue::clear()
{
    m_front.clear();
    m_blocks.clear();
    m_head = m_tail = 0;
    m_texts.clear();
    m_shared.assign(kSharedSlots, Range());
}

const XmlTagQueue::Record& XmlTagQueue::record(size_t index) const
{
    if (index < m_front.size())
        return m_front[index];
    const size_t position = m_head + index - m_front.size();
    return m_blocks[position / kBlock][position % kBlock];
}

XmlTagQueue::Record& XmlTagQueue::last()
{
    if (m_tail == m_head)
        return m_front.back();
    const size_t position = m_tail - 1;
    return m_blocks[position / kBlock][position % kBlock];
}

bool XmlTagQueue::append(const Record& record)
{
    const size_t block = m_tail / kBlock;
    if (block == m_blocks.size())
        m_blocks.push_back(std::make_unique<Record[]>(kBlock));
    m_blocks[block][m_tail % kBlock] = record;
    ++m_tail;
    return true;
}

bool XmlTagQueue::store(std::string_view text, Range& range)
{
    if (text.size() > UINT32_MAX - m_texts.size())
        return false;
    range.offset = static_cast<uint32_t>(m_texts.size());
    range.length = static_cast<uint32_t>(text.size());
    m_texts.append(text);
    return true;
}

bool XmlTagQueue::storeShared(std::string_view text, Range& range)
{
    Range& shared = m_shared[slotOf(text)];
    if (shared.length == text.size() && view(shared) == text)
    {
        range = shared;
        return true;
    }
    if (!store(text, range))
        return false;
    shared = range;
    return true;
}

bool XmlTagQueue::pushStart(std::string_view name, int line)
{
    Record record;
    record.line = line;
    return storeShared(name, record.name) && append(record);
}

bool XmlTagQueue::pushEnd(std::string_view name, int line)
{
    Record record;
    record.line = line;
    record.flags = kEnd;
    return storeShared(name, record.name) && append(record);
}

bool XmlTagQueue::addAttribute(std::string_view name, std::string_view value)
{
    if (empty())
        return true;
    Record& record = last();
    if (name == "type" && !(record.flags & kHasType))
    {
        record.flags |= kHasType;
        return storeShared(value, record.type);
    }
    if (name == "ID" && !(record.flags & kHasId))
    {
        record.flags |= kHasId;
        return store(value, record.id);
    }
    return true;
}

bool XmlTagQueue::addText(std::string_view text)
{
    if (empty() || text.empty())
        return true;
    Record& record = last();
    if (record.flags & kEnd)
        return true;
    // The text so far lies at the end of the block unless something was stored after it.
    if (record.text.length > 0 && record.text.offset + record.text.length != m_texts.size())
    {
        const std::string before(view(record.text));
        if (!store(before, record.text))
            return false;
    }
    if (text.size() > UINT32_MAX - m_texts.size())
        return false;
    if (record.text.length == 0)
        record.text.offset = static_cast<uint32_t>(m_texts.size());
    m_texts.append(text);
    record.text.length += static_cast<uint32_t>(text.size());
    return true;
}

bool XmlTagQueue::pushFrontItems(const std::vector<std::string>& items, int line)
{
    std::vector<Record> front;
    front.reserve(2 * items.size());
    for (const std::string& item : items)
    {
        Record start;
        Record end;
        start.line = end.line = line;
        start.flags = kGenerated;
        end.flags = kEnd;
        if (!storeShared("Generated", start.name) || !store(item, start.text))
            return false;
        end.name = start.name;
        front.push_back(start);
        front.push_back(end);
    }
    m_front.insert(m_front.begin(), front.begin(), front.end());
    return true;
}

XmlTag XmlTagQueue::tag(size_t index) const
{
    const Record& source = record(index);
    XmlTag tag;
    tag.m_isEnd = (source.flags & kEnd) != 0;
    tag.m_generated = (source.flags & kGenerated) != 0;
    tag.m_line = source.line;
    if (tag.m_isEnd)
        tag.m_name.push_back('/');
    tag.m_name.append(view(source.name));
    tag.m_text.assign(view(source.text));
    tag.m_type.assign(view(source.type));
    tag.m_id.assign(view(source.id));
    return tag;
}

void XmlTagQueue::pop_front()
{
    if (!m_front.empty())
    {
        m_front.pop_front();
    }
    else if (m_head < m_tail)
    {
        // A block whose records are all taken goes at once.
        if (++m_head % kBlock == 0)
            m_blocks[m_head / kBlock - 1].reset();
    }
    if (empty())
        clear();
}

} // namespace qorv::io
