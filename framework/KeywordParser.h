// Reads sectioned keyword files such as vehicle definitions and car setups:
//
//     [GENERAL]
//     Mass=1150.0
//     Name="Touring car"
//     Gears=(6, 1)        // blanks only inside quotes and parentheses
//
// A context line "[NAME]" selects a context; a keyword line "Name=value" hands its values
// to every keyword registered under that name in the current context, in registration
// order. Registration binds keywords to the caller's variables or to callback objects,
// so a parse writes the file's values straight into the caller's data. An empty line
// ends the current context. All names compare byte-wise, case-sensitive.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qorv
{

class KeywordParser
{
public:
    struct Argument
    {
        bool quoted = false; // the value stood between double quotes
        std::string text;
    };
    using Arguments = std::vector<Argument>;

    class Keyword
    {
    public:
        virtual ~Keyword() = default;
        // Called on every keyword at the start of every parse.
        virtual void reset() {}
        // False when the line's values do not fit; the keywords after it under the same
        // name are then skipped for that line.
        virtual bool parse(const Arguments& arguments) = 0;
        // Whether the values are numbers (integers, floats, doubles), so that a value that
        // holds none is a bad number.
        virtual bool takesNumbers() const { return false; }
        // Whether the keyword takes one text, so that a list of values is a fault of the file.
        virtual bool takesOneText() const { return false; }

    private:
        friend class KeywordParser;
        // The line (from 1) of the last parse that last gave this keyword; 0 when none did.
        int32_t m_line = 0;
    };

    // The first value of the last parse that should have been a number and held none
    // ("nan", "inf", "abc"): it was read as 0. line 0 when there was none.
    struct BadNumber
    {
        int32_t line = 0;
        std::string keyword;
        std::string text;
    };

    // Callbacks: argumentCount (at most 4) is the exact number of values a line must have.
    // Positions past the count are passed as zero. Results are ignored by the parser.
    class Callback_Double
    {
    public:
        virtual ~Callback_Double() = default;
        virtual int32_t argumentCount() = 0;
        virtual int32_t call(double a, double b, double c, double d) = 0;
    };

    class Callback_Long
    {
    public:
        virtual ~Callback_Long() = default;
        virtual int32_t argumentCount() = 0;
        virtual int32_t call(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    };

    class Callback_Bool
    {
    public:
        virtual ~Callback_Bool() = default;
        virtual int32_t argumentCount() = 0;
        virtual int32_t call(bool a, bool b, bool c, bool d) = 0;
    };

    class Callback_String
    {
    public:
        virtual ~Callback_String() = default;
        virtual int32_t call(const char* text) = 0;
    };

    // Stores value i times factor i through output i: a factor of 1 for plain values,
    // pi/180 for degrees, pi/30 for revolutions per minute. The count is the number of
    // leading non-null outputs.
    class Callback_Double_Multiply : public Callback_Double
    {
    public:
        Callback_Double_Multiply(double* output1, double factor1, double* output2 = nullptr,
                                 double factor2 = 1.0, double* output3 = nullptr, double factor3 = 1.0,
                                 double* output4 = nullptr, double factor4 = 1.0);
        int32_t argumentCount() override { return m_count; }
        // Returns the number of values stored.
        int32_t call(double a, double b, double c, double d) override;

    private:
        double* m_outputs[4];
        double m_factors[4];
        int32_t m_count = 0;
    };

    // String case modes: upper-cased unless quoted, always upper-cased, kept as written.
    enum StringCase : int32_t
    {
        STRING_UPPER_UNLESS_QUOTED = 0,
        STRING_UPPER = 1,
        STRING_AS_WRITTEN = 2,
    };

    KeywordParser();
    ~KeywordParser();
    KeywordParser(const KeywordParser&) = delete;
    KeywordParser& operator=(const KeywordParser&) = delete;

    // Creates the context name and makes it the one the registration calls fill. A name
    // registered before is reported; continued, the existing context is filled instead.
    void setContext(const char* name);
    void clearContext();

    // Registration: each call adds a keyword under name to the registration context. The
    // same name may be registered several times; a line then feeds all of them, in order.
    // Outputs not wanted are null; outputs and buffers must outlive every later parse.

    // Sets *target to true when the line is present; parse starts by setting it false
    // unless keep is true.
    void addExistsCheck(const char* name, bool keep, bool* target);
    // Copies the one value with its terminating zero into a buffer of size bytes; a value
    // that does not fit leaves the buffer unchanged.
    void addString(const char* name, char* destA, int32_t aSize, int32_t caseMode);
    void addStringCallback(const char* name, std::unique_ptr<Callback_String> callback, int32_t caseMode);
    // Bools are written exactly "0" or "1"; longs, floats and doubles are read as NumberText
    // reads them (saturating at the ends of their type).
    void addBool(const char* name, bool* out1, bool* out2 = nullptr, bool* out3 = nullptr,
                 bool* out4 = nullptr);
    void addLong(const char* name, int32_t* out1, int32_t* out2 = nullptr, int32_t* out3 = nullptr,
                 int32_t* out4 = nullptr);
    void addDouble(const char* name, double* out1, double* out2 = nullptr, double* out3 = nullptr,
                   double* out4 = nullptr);
    void addFloat(const char* name, float* out1, float* out2 = nullptr, float* out3 = nullptr,
                  float* out4 = nullptr, float* out5 = nullptr, float* out6 = nullptr, float* out7 = nullptr,
                  float* out8 = nullptr);
    void addBoolCallback(const char* name, std::unique_ptr<Callback_Bool> callback);
    void addLongCallback(const char* name, std::unique_ptr<Callback_Long> callback);
    void addDoubleCallback(const char* name, std::unique_ptr<Callback_Double> callback);

    // With the filter on, keyword lines whose name is not in the filter set are skipped
    // (context lines always count). A pattern "prefix*suffix" is expanded at once into the
    // names registered so far in any context; a pattern without "*" is taken as it is.
    void setFilterEnabled(bool enabled);
    void addFilter(const std::string& pattern);

    // Parses a block of text; fileName serves only in messages.
    void parse(const char* data, int32_t length, const std::string& fileName);
    // Reads a whole data file and parses it; false when it cannot be read.
    bool parseFile(const std::string& fileName);
    const BadNumber& firstBadNumber() const { return m_badNumber; }
    // The line (from 1) of the last parse's last line that gave keyword in context to what is
    // registered there; 0 when none did. Reports of a value name it.
    int32_t lineOf(const std::string& context, const std::string& keyword) const;

private:
    using Context = std::multimap<std::string, std::unique_ptr<Keyword>>;

    struct Line
    {
        std::string context;
        std::string keyword;
        Arguments arguments;
    };

    void add(const char* name, std::unique_ptr<Keyword> keyword);
    // Records the line's first value that holds no number as the first bad number.
    void noteBadNumber(const Line& line, int32_t lineNumber);
    bool readLine(std::string& line);
    static bool tokenizeLine(const std::string& line, Line& out);
    static void collectMatchingKeywords(const Context& context, const std::string& pattern,
                                        std::set<std::string>& names);

    const char* m_dataBegin = nullptr;
    const char* m_dataEnd = nullptr;
    const char* m_dataIterator = nullptr;
    bool m_filterEnabled = false;
    std::set<std::string> m_filter;
    std::map<std::string, Context> m_contexts;
    Context* m_registrationContext = nullptr;
    BadNumber m_badNumber;
};

} // namespace qorv
