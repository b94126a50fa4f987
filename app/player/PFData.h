// Option fields: one named, typed value of a settings text file with its default, its limits
// and a one-line description, read and written as one line of the file:
//     Name="value" // description
// The fields of one file are collected by a PFDataMasterList in registration order.
#pragma once

#include "engine/util/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class PFDataLines;

class PFData
{
public:
    PFData() = default;
    PFData(const PFData&) = default;
    PFData& operator=(const PFData&) = default;
    virtual ~PFData() = default;

    // The field's line in the profile, without its line feed.
    virtual std::string Line() const = 0;
    // Takes a value text; true when it was taken.
    virtual bool Parse(const char* text) = 0;
    // Puts the default back.
    virtual void Reset() = 0;

    // Appends the field to the master list that currently accepts entries.
    void Register();
    // Looks for the field's line from the lines' position onwards and parses it. The position
    // moves past the line only when the line stood there, so that fields may stand in any
    // order. False when the line is missing; the value is kept. outOfRange (when given)
    // receives the line's value text when that lay outside the field's limits, so that the
    // value taken is the nearest limit; otherwise it is emptied.
    bool Read(PFDataLines& lines, std::string* outOfRange = nullptr);
    // Takes the value the field's own line, as Write puts it, gives when it is read back:
    // what reading a file just written does for a field that finds its own line there.
    virtual void ReadBack();

    const char* GetName() const { return mName.c_str(); }
    // A key the option went by before it was renamed: a profile holding only that line still
    // gives the option its value, and the next write puts the current name.
    void SetFormerName(const char* name) { mFormerName = name; }

    String mName;
    const char* mFormerName = nullptr;

protected:
    // False when text converts to a value outside the field's limits, which Parse takes as
    // the nearest limit; a text that does not convert, or a field without limits, is within.
    virtual bool WithinLimits(const char*) const { return true; }

    // Where a quoted value ends when the line has more than one candidate closing quote:
    // fields that write a description take the first, the others (whose values may hold
    // quotes and " //") the last.
    virtual bool HasDescription() const { return true; }

    // Name="value", then " // description" when one is given; carriage returns and line
    // feeds are dropped from all three so that no value can start another line.
    static std::string MakeLine(const char* name, const char* value, const char* description);
};

// A section header line such as "[ DRIVING AIDS ]".
class PFDataSeparator final : public PFData
{
public:
    void Init(const char* header);

    std::string Line() const override;
    // Any text is accepted and changes nothing.
    bool Parse(const char* text) override;
    void Reset() override {}
};

// A text value, written unescaped and never with its description.
class PFDataString final : public PFData
{
public:
    void Init(const char* name, const char* value, const char* description);

    std::string Line() const override;
    bool Parse(const char* text) override;
    void Reset() override {}

    const String& Get() const { return mValue; }
    void Set(const char* text) { mValue.Assign(text != nullptr ? text : ""); }

    // A value that must never reach the disk (a password): the line is written with an
    // empty value and a value read from a file is ignored.
    void SetNotStored(bool notStored) { mNotStored = notStored; }
    bool IsNotStored() const { return mNotStored; }

    String mDescription;
    String mValue;

protected:
    bool HasDescription() const override { return false; }

private:
    bool mNotStored = false;
};

// The numeric kinds: value, default, minimum and maximum of one type, the value kept within
// the limits whenever it is set or parsed.
template <class T> class PFDataValue : public PFData
{
public:
    using ValueType = T;

    // Fills every member and registers the field; the value starts at the default.
    void Define(const char* name, T value, T minimum, T maximum, const char* description)
    {
        mName.Assign(name);
        mDescription.Assign(description != nullptr ? description : "");
        mValue = value;
        mDefault = value;
        mMin = minimum;
        mMax = maximum;
        Register();
    }

    const T& Get() const { return mValue; }
    // Stores value within the limits; a value that is no number is refused.
    T& Set(T value)
    {
        if (Acceptable(value))
            mValue = Clamp(value);
        return mValue;
    }

    std::string Line() const override;
    // The value text alone: a number's line holds it between quotes, whole.
    void ReadBack() override;
    bool Parse(const char* text) override;
    bool WithinLimits(const char* text) const override;
    void Reset() override { mValue = mDefault; }

    String mDescription;
    T mValue{};
    T mDefault{};
    T mMin{};
    T mMax{};

protected:
    // The value text, at most kValueTextSize bytes with the terminator.
    virtual void FormatValue(char* out, size_t size) const = 0;
    // Converts a non-empty text; false when it gives no usable value. beyond tells a number
    // beyond what the kind holds, converted as its nearest end.
    virtual bool Convert(const char* text, T& out, bool& beyond) const = 0;

    static constexpr size_t kValueTextSize = 64;

private:
    static bool Acceptable(T value);
    T Clamp(T value) const
    {
        if (mMin > value)
            return mMin;
        if (value > mMax)
            return mMax;
        return value;
    }
};

// "0" reads as 0 and every other text as 1; written as "0" or "1".
class PFDataBool final : public PFDataValue<uint8_t>
{
protected:
    void FormatValue(char* out, size_t size) const override;
    bool Convert(const char* text, uint8_t& out, bool& beyond) const override;
};

// Decimal, read like atol; a number beyond 32 bits reads as the nearest 32-bit value.
class PFDataInt : public PFDataValue<int32_t>
{
protected:
    void FormatValue(char* out, size_t size) const override;
    bool Convert(const char* text, int32_t& out, bool& beyond) const override;
};

// An integer numbering the members of an enumeration; behaves as PFDataInt.
class PFDataEnum final : public PFDataInt
{
};

// A list position. Written as a signed number, so 4294967295 appears as -1 and reads back.
class PFDataIndex final : public PFDataValue<uint32_t>
{
protected:
    void FormatValue(char* out, size_t size) const override;
    bool Convert(const char* text, uint32_t& out, bool& beyond) const override;
};

// A network port or another 16-bit value; a number beyond 16 bits reads as the nearest
// 16-bit value before the limits apply.
class PFDataPort final : public PFDataValue<uint16_t>
{
protected:
    void FormatValue(char* out, size_t size) const override;
    bool Convert(const char* text, uint16_t& out, bool& beyond) const override;
};

// Written with five decimals, ten below 0.001; more when those would not read back as the
// same float. NaN and infinities are refused.
class PFDataFloat final : public PFDataValue<float>
{
protected:
    void FormatValue(char* out, size_t size) const override;
    bool Convert(const char* text, float& out, bool& beyond) const override;
};

// The binding of a control function: an input device number and a key, button or axis code
// of that device, written as "(device, key)".
class PFDataControl final : public PFData
{
public:
    // Fills default and value with the pair and registers the field.
    void Define(const char* name, int32_t device, int32_t key);

    std::string Line() const override;
    void ReadBack() override;
    // Reads "(%d, %d)"; both numbers start at 0 and are stored whatever was read; true only
    // when both were read.
    bool Parse(const char* text) override;
    void Reset() override
    {
        mDevice = mDefaultDevice;
        mKey = mDefaultKey;
    }

    static constexpr int32_t kUnboundKey = 89;

    int32_t mDefaultDevice = 0;
    int32_t mDefaultKey = kUnboundKey;
    int32_t mDevice = 0;
    int32_t mKey = kUnboundKey;

protected:
    bool HasDescription() const override { return false; }

private:
    static constexpr size_t kBindingTextSize = 64;
    // "(device, key)", the value of the line.
    void FormatBinding(char (&out)[kBindingTextSize]) const;
};

extern template class PFDataValue<uint8_t>;
extern template class PFDataValue<int32_t>;
extern template class PFDataValue<uint32_t>;
extern template class PFDataValue<uint16_t>;
extern template class PFDataValue<float>;

} // namespace qorv
