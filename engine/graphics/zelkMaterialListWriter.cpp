/*
 * Turns materials into the bytes of a stored material list, the counterpart of the reader. The
 * visitor appends each field to one byte vector while the shared field walk sets the order, so a
 * layout change belongs in that walk and not here.
 */
#include "engine/graphics/zelkMaterialListWriter.h"

#include "engine/graphics/zelkMaterialListFields.h"
#include "engine/util/LittleEndian.h"

#include <cfloat>
#include <cstring>

namespace
{

class MaterialListOut
{
public:
    explicit MaterialListOut(std::vector<uint8_t>& out) : mOut(out) {}

    void Text(const char* text, int32_t size)
    {
        // Text longer than the field is cut, as shader names are at 4 bytes in the old format;
        // shorter text is filled up with zeros.
        const size_t length = strnlen(text, static_cast<size_t>(size));
        mOut.insert(mOut.end(), text, text + length);
        Pad(static_cast<size_t>(size) - length);
    }
    void Word(uint32_t value)
    {
        uint8_t bytes[4];
        PutU32(bytes, 0, value);
        mOut.insert(mOut.end(), bytes, bytes + 4);
    }
    void Int(int32_t value) { Word(static_cast<uint32_t>(value)); }
    void Float(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Word(bits);
    }
    void Bytes(const uint8_t* bytes, size_t size) { mOut.insert(mOut.end(), bytes, bytes + size); }
    void Pad(size_t size) { mOut.insert(mOut.end(), size, 0); }
    void Sequence(const zelkTextureStage& stage)
    {
        // A stage with several frames needs a sequence that is not empty, because the reader
        // refuses a count of 0.
        Int(static_cast<int32_t>(stage.mSequence.size()));
        for (int32_t frame : stage.mSequence)
            Int(frame);
    }
    // A held frame, with period FLT_MAX, is stored as rate 0, which the reader turns back into
    // FLT_MAX.
    void FrameRate(float period) { Float(period > 0.0f && period < FLT_MAX ? 1.0f / period : 0.0f); }

private:
    std::vector<uint8_t>& mOut;
};

} // namespace

std::vector<uint8_t> ZelkWriteMaterialList(const std::vector<const zelkMaterial*>& materials, bool oldFormat)
{
    std::vector<uint8_t> bytes;
    MaterialListOut out(bytes);
    out.Int(static_cast<int32_t>(materials.size()));
    for (const zelkMaterial* material : materials)
    {
        // The pointers must not be null. Names and flags are written as they stand in memory.
        ZelkVisitMaterialFields(*material, out, oldFormat);
        out.Int(material->GetTotalStageCount());
        for (int32_t i = 0; i < material->GetTotalStageCount(); ++i)
            ZelkVisitStageFields(*material->GetTextureStage(i), out);
    }
    return bytes;
}
