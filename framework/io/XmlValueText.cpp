#include "framework/io/XmlValueText.h"

#include "framework/DialogAssert.h"
#include "framework/io/TextUtil.h"
#include "framework/io/XmlNumberText.h"

#include <bit>
#include <cstdint>

namespace qorv::io
{

namespace
{

const float kXmlValueTextUnset = std::bit_cast<float>(uint32_t(0x7FBFFFFF));

bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Cuts text into the tokens that splitFirst (text, " ", true) would give one after another,
// in one pass: runs of text up to the next blank, white space trimmed on both sides. A tab
// or a line end inside a run does not separate.
class Tokens
{
public:
    explicit Tokens(const std::string& text) : m_text(text) {}

    // False when no token is left.
    bool next(std::string& token)
    {
        while (m_position < m_text.size() && isTrimmed(m_text[m_position]))
            ++m_position;
        if (m_position == m_text.size())
            return false;
        size_t end = m_text.find(' ', m_position);
        if (end == std::string::npos)
            end = m_text.size();
        size_t last = end;
        while (isTrimmed(m_text[last - 1]))
            --last;
        token.assign(m_text, m_position, last - m_position);
        m_position = end;
        return true;
    }

private:
    const std::string& m_text;
    size_t m_position = 0;
};

// Reads blank-separated numbers into out[0] .. out[capacity - 1]; numbers beyond them are
// reported once, with overflowText. Returns how many tokens there were.
int readNumbers(const std::string& text, float* out, int capacity, const char* overflowText)
{
    int index = 0;
    Tokens tokens(text);
    for (std::string token; tokens.next(token); ++index)
    {
        if (index < capacity)
            readFloat(token, out[index]);
        else if (index == capacity)
            ReportFailure("Assert", overflowText);
    }
    return index;
}

// The text without its first and last character.
std::string inner(const std::string& text)
{
    return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

} // namespace

bool readFloat(const std::string& text, float& value)
{
    return readNumber(text, value);
}

template <int m> void parseVector(std::string vectorString, float* out)
{
    vectorString = trim(vectorString);
    DIALOG_ASSERT(vectorString.size() > 4);
    DIALOG_ASSERT(vectorString[0] == '{');
    DIALOG_ASSERT(right(vectorString, 1) == "}");
    const int index = readNumbers(inner(vectorString), out, m, "index < m");
    DIALOG_ASSERT(index == m);
}

template void parseVector<2>(std::string vectorString, float* out);
template void parseVector<3>(std::string vectorString, float* out);
template void parseVector<4>(std::string vectorString, float* out);

Quaternion parseQuaternion(std::string quaternionString)
{
    float slots[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    quaternionString = trim(quaternionString);
    DIALOG_ASSERT(quaternionString.size() > 4);
    const bool angles = !quaternionString.empty() && quaternionString[0] == '[';
    if (angles)
    {
        DIALOG_ASSERT(right(quaternionString, 1) == "]");
    }
    else
    {
        DIALOG_ASSERT(quaternionString[0] == '{');
        DIALOG_ASSERT(right(quaternionString, 1) == "}");
    }
    const int index = readNumbers(inner(quaternionString), slots, 4, "index < 4");
    if (angles)
    {
        DIALOG_ASSERT(index == 3);
        return Quaternion(slots[0], slots[1], slots[2]);
    }
    DIALOG_ASSERT(index == 4);
    return Quaternion(slots[0], slots[1], slots[2], slots[3]);
}

void parseMatrix(std::string matrixString, Matrix& matrix)
{
    matrixString = trim(matrixString);
    DIALOG_ASSERT(matrixString.size() > 4);
    if (!matrixString.empty() && matrixString[0] == '[')
    {
        std::string translationText = splitFirst(matrixString, "]", true);
        translationText.erase(0, 1);
        float translation[3] = {kXmlValueTextUnset, kXmlValueTextUnset, kXmlValueTextUnset};
        parseVector<3>("{" + translationText + "}", translation);
        matrix = quaternionToMatrix(parseQuaternion(matrixString));
        matrix.cells[3] = translation[0];
        matrix.cells[7] = translation[1];
        matrix.cells[11] = translation[2];
        return;
    }

    DIALOG_ASSERT(matrixString[0] == '{');
    DIALOG_ASSERT(right(matrixString, 1) == "}");
    // Only the opening brace goes: a closing brace after a blank is a token of its own.
    matrixString.erase(0, 1);
    int index = 0;
    Tokens tokens(matrixString);
    for (std::string token; tokens.next(token) && token != "}"; ++index)
    {
        if (index < 16)
            readFloat(token, matrix.cells[index]);
    }
    DIALOG_ASSERT(index == 16);
}

Matrix quaternionToMatrix(const Quaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix m;
    m.cells[0] = w * w + x * x - y * y - z * z;
    m.cells[1] = 2 * (x * y + w * z);
    m.cells[2] = 2 * (x * z - w * y);
    m.cells[3] = 0;
    m.cells[4] = 2 * (x * y - w * z);
    m.cells[5] = w * w - x * x + y * y - z * z;
    m.cells[6] = 2 * (y * z + w * x);
    m.cells[7] = 0;
    m.cells[8] = 2 * (x * z + w * y);
    m.cells[9] = 2 * (y * z - w * x);
    m.cells[10] = w * w - x * x - y * y + z * z;
    m.cells[11] = 0;
    m.cells[12] = 0;
    m.cells[13] = 0;
    m.cells[14] = 0;
    m.cells[15] = 1;
    return m;
}

} // namespace qorv::io
