/*
 * Checks how vectors, quaternions and matrices are read from text, and the string helpers for
 * trimming, splitting and replacing. Malformed text does not stop the parser: it raises assertion
 * boxes, and components it could not read keep what they held. Tests therefore look at two things,
 * the numbers stored and the exact list of boxes, which a BoxProbe collects while it is in scope.
 * The probe gathers boxes across calls, so a test clears it before the next text whose reports it
 * compares.
 */
#include "framework/io/XmlValueText.h"
#include "framework/io/TextUtil.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>
#include <vector>

using namespace qorv::io;
using qorv::Matrix;
using qorv::Quaternion;

namespace
{

std::vector<std::string> assertTexts(const test::BoxProbe& probe)
{
    std::vector<std::string> texts;
    for (const test::ShownBox& box : probe.Boxes())
        texts.push_back(box.text);
    return texts;
}

// Turns assertion messages into full box texts, in the order they are raised, so that one
// comparison covers their number, wording and order.
std::vector<std::string> asserts(std::initializer_list<const char*> messages)
{
    std::vector<std::string> texts;
    for (const char* message : messages)
        texts.push_back(test::AssertBoxText(message));
    return texts;
}

// A product worked out here, independent of the parser, for computing expected rotations.
// Components are passed in the order w, x, y, z.
Quaternion hamilton(const Quaternion& p, const Quaternion& q)
{
    return Quaternion(
        p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
        p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x, p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w);
}

// Compares component by component. A quaternion and its negative describe the same rotation but do
// not pass as equal, so the sign counts.
void expectQuaternionNear(const Quaternion& expected, const Quaternion& actual)
{
    EXPECT_NEAR(expected.w, actual.w, 1e-6f);
    EXPECT_NEAR(expected.x, actual.x, 1e-6f);
    EXPECT_NEAR(expected.y, actual.y, 1e-6f);
    EXPECT_NEAR(expected.z, actual.z, 1e-6f);
}

// The expected list must hold sixteen values, since the loop indexes it without a check.
void expectCells(const std::vector<float>& expected, const Matrix& matrix)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], matrix.cells[i], 1e-5f) << "cell " << i;
}

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A locale that writes and reads 0,5 for one half.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

} // namespace

TEST(XmlValueText, VectorsOfEverySize)
{
    test::BoxProbe probe;
    float vector[3] = {9, 9, 9};
    parseVector<3>("  {1 -2.5 3e2}\n", vector);
    EXPECT_EQ(1.0f, vector[0]);
    EXPECT_EQ(-2.5f, vector[1]);
    EXPECT_EQ(300.0f, vector[2]);

    float vector2[2] = {0, 0};
    // The third number has no component to go to. It is reported by "index < m" and dropped, and
    // the count check after the loop then fails as well.
    parseVector<2>("{1 2 3}", vector2);
    EXPECT_EQ(1.0f, vector2[0]);
    EXPECT_EQ(2.0f, vector2[1]);
    EXPECT_EQ(asserts({"index < m", "index == m"}), assertTexts(probe));
    probe.Clear();

    float color[4] = {5, 5, 5, 5};
    // Several blanks separate like one. The token "x" uses up the second slot without changing it,
    // so the last number still lands in the fourth, and with four tokens the count is right.
    parseVector<4>("{0.25   x 1.5e 1}", color);
    // Only numbers that can be read change their component.
    EXPECT_EQ(0.25f, color[0]);
    EXPECT_EQ(5.0f, color[1]);
    EXPECT_EQ(1.0f, color[3]);
    EXPECT_TRUE(assertTexts(probe).empty());
}

TEST(XmlValueText, VectorFormatErrors)
{
    test::BoxProbe probe;
    // NaN marks components that were not written; a zero could not be told from a parsed 0.
    const float nan = std::nanf("");
    float vector[3] = {nan, nan, nan};
    parseVector<3>("{1 2}", vector);
    EXPECT_EQ(asserts({"index == m"}), assertTexts(probe));
    EXPECT_TRUE(std::isnan(vector[2]));
    probe.Clear();

    // A tab does not separate numbers: "1\t2" is one token, read as 1.
    float tabbed[3] = {nan, nan, nan};
    parseVector<3>("{1\t2 3}", tabbed);
    EXPECT_EQ(1.0f, tabbed[0]);
    EXPECT_EQ(3.0f, tabbed[1]);
    EXPECT_TRUE(std::isnan(tabbed[2]));
    EXPECT_EQ(asserts({"index == m"}), assertTexts(probe));
    probe.Clear();

    float color[4] = {};
    // The text is exactly four characters long, so the check for more than four fails. Reading
    // goes on regardless, finds one number for four components and adds the second report.
    parseVector<4>("{1 }", color);
    EXPECT_EQ(asserts({"vectorString.size() > 4", "index == m"}), assertTexts(probe));
    probe.Clear();

    // Each wrong bracket gets its own report. There is none about the count, so the three numbers
    // between them were still taken.
    parseVector<3>("(1 2 3)", vector);
    EXPECT_EQ(asserts({"vectorString[0] == '{'", "right(vectorString, 1) == \"}\""}), assertTexts(probe));
    EXPECT_EQ(2.0f, vector[1]);
}

TEST(XmlValueText, NumbersIgnoreTheGlobalLocale)
{
    // The locale object takes ownership of the facet, so nothing here deletes it. The global
    // locale is shared by the whole process and is put back right after the call.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    float vector2[2] = {};
    parseVector<2>("{0.5 1,5}", vector2);
    std::locale::global(previous);
    // If the comma were the decimal point, these texts would give 0 and 1.5.
    EXPECT_EQ(0.5f, vector2[0]);
    EXPECT_EQ(1.0f, vector2[1]);
}

TEST(XmlValueText, Quaternions)
{
    test::BoxProbe probe;
    expectQuaternionNear(Quaternion(1, 0, 0, 0), parseQuaternion("{1 0 0 0}"));
    // Braces hold the four components w, x, y, z; square brackets hold three angles in radians.
    expectQuaternionNear(Quaternion(0.5f, -0.5f, 0.5f, -0.5f), parseQuaternion(" {0.5 -0.5 0.5 -0.5} "));
    expectQuaternionNear(Quaternion(1, 0, 0, 0), parseQuaternion("[0 0 0]"));
    // Half a turn about X: w is cos(pi/2) = 0 and x is sin(pi/2) = 1.
    const Quaternion half = parseQuaternion("[3.14159265 0 0]");
    EXPECT_NEAR(0.0f, half.w, 1e-6f);
    EXPECT_NEAR(1.0f, half.x, 1e-6f);
    EXPECT_NEAR(0.0f, half.y, 1e-6f);
    EXPECT_NEAR(0.0f, half.z, 1e-6f);
    EXPECT_TRUE(assertTexts(probe).empty());

    // Angles a, b, c give qZ(c) * qY(b) * qX(a).
    const float a = 0.3f, b = -1.1f, c = 2.0f;
    const Quaternion qx(std::cos(a / 2), std::sin(a / 2), 0, 0);
    const Quaternion qy(std::cos(b / 2), 0, std::sin(b / 2), 0);
    const Quaternion qz(std::cos(c / 2), 0, 0, std::sin(c / 2));
    expectQuaternionNear(hamilton(hamilton(qz, qy), qx), parseQuaternion("[0.3 -1.1 2]"));
}

TEST(XmlValueText, QuaternionFormatErrors)
{
    test::BoxProbe probe;
    expectQuaternionNear(Quaternion(1, 2, 3, 4), parseQuaternion("{1 2 3 4 5}"));
    EXPECT_EQ(asserts({"index < 4", "index == 4"}), assertTexts(probe));
    probe.Clear();

    // Slots not read keep 1, 0, 0, 0, also as angles.
    expectQuaternionNear(Quaternion(0.5f, 0, 0, 0), parseQuaternion("{0.5 }"));
    EXPECT_EQ(asserts({"index == 4"}), assertTexts(probe));
    probe.Clear();
    expectQuaternionNear(Quaternion(1.0f, 0.0f, 0.0f), parseQuaternion("[1 ]"));
    EXPECT_EQ(asserts({"quaternionString.size() > 4", "index == 3"}), assertTexts(probe));
    probe.Clear();

    // The opening bracket selects the form, and the form decides which closing bracket is
    // demanded: after '[' it is ']'.
    parseQuaternion("[0 0 0}");
    EXPECT_EQ(asserts({"right(quaternionString, 1) == \"]\""}), assertTexts(probe));
    probe.Clear();
    // Text that does not open with '[' is handled as the brace form, so both reports ask for
    // braces.
    parseQuaternion("<1 0 0 0>");
    EXPECT_EQ(asserts({"quaternionString[0] == '{'", "right(quaternionString, 1) == \"}\""}),
              assertTexts(probe));
}

TEST(XmlValueText, ALongTextIsReportedOnce)
{
    // Every number beyond the value's components was one report of its own, and each cut
    // copied the rest of the text.
    std::string numbers;
    for (int i = 0; i < 2000; ++i)
        numbers += " " + std::to_string(i) + ".5\t";
    test::BoxProbe probe;
    float pair[2] = {};
    parseVector<2>("{" + numbers + "}", pair);
    EXPECT_EQ(0.5f, pair[0]);
    EXPECT_EQ(1.5f, pair[1]);
    EXPECT_EQ(asserts({"index < m", "index == m"}), assertTexts(probe));
    probe.Clear();
    expectQuaternionNear(Quaternion(0.5f, 1.5f, 2.5f, 3.5f), parseQuaternion("{" + numbers + "}"));
    EXPECT_EQ(asserts({"index < 4", "index == 4"}), assertTexts(probe));
    probe.Clear();
    Matrix matrix;
    // The matrix reader raises only the count report for surplus numbers, without an "index < 16"
    // beside it. Cell 15 holds the sixteenth number, 15.5.
    parseMatrix("{" + numbers + " }", matrix);
    EXPECT_EQ(15.5f, matrix.cells[15]);
    EXPECT_EQ(asserts({"index == 16"}), assertTexts(probe));
}

TEST(XmlValueText, MatrixFromTranslationAndRotation)
{
    test::BoxProbe probe;
    Matrix matrix;
    parseMatrix("[1 2 3] {1 0 0 0}", matrix);
    // The translation goes to cells 3, 7 and 11, the last of each group of four.
    expectCells({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}, matrix);

    // A quarter turn about Z, as angles.
    parseMatrix(" [4 5 6] [0 0 1.5707963] ", matrix);
    // For a positive angle about Z the sine stands in cell 1 and its negative in cell 4. Swapping
    // them would turn the other way.
    expectCells({0, 1, 0, 4, -1, 0, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1}, matrix);
    EXPECT_TRUE(assertTexts(probe).empty());

    parseMatrix("[1 2] {1 0 0 0}", matrix);
    EXPECT_EQ(asserts({"index == m"}), assertTexts(probe));
    // The missing third number leaves NaN in the matrix, not 0, so after such a report the result
    // cannot be used as a transform.
    EXPECT_TRUE(std::isnan(matrix.cells[11]));
}

TEST(XmlValueText, MatrixOfSixteenNumbers)
{
    test::BoxProbe probe;
    Matrix matrix;
    matrix.cells[0] = 7;
    // The last number may be followed by a blank or directly by the brace; both spellings must
    // fill cell 15. The 7 planted beforehand shows that the cell is really written.
    parseMatrix("{1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }", matrix);
    expectCells(kIdentity, matrix);
    matrix.cells[15] = 7;
    parseMatrix("{1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1}", matrix);
    expectCells(kIdentity, matrix);
    parseMatrix("{1 2 3 4\n5 6 7 8 9 10 11 12 13 14 15 16}", matrix);
    // The line break joins 4 and 5 into one token.
    EXPECT_EQ(4.0f, matrix.cells[3]);
    // With 4 and 5 in one token there are fifteen tokens, and the later numbers move down one
    // cell: 6 lands in cell 4 and 16 in cell 14. Cell 15 keeps the 1 from the previous call.
    EXPECT_EQ(6.0f, matrix.cells[4]);
    EXPECT_EQ(16.0f, matrix.cells[14]);
    EXPECT_EQ(1.0f, matrix.cells[15]);
    EXPECT_EQ(asserts({"index == 16"}), assertTexts(probe));
    probe.Clear();

    Matrix many;
    parseMatrix("{1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 }", many);
    // The seventeenth number, 2, is counted but not stored.
    EXPECT_EQ(1.0f, many.cells[15]);
    EXPECT_EQ(asserts({"index == 16"}), assertTexts(probe));
    probe.Clear();

    parseMatrix("(1)", many);
    EXPECT_EQ(asserts({"matrixString.size() > 4", "matrixString[0] == '{'", "right(matrixString, 1) == \"}\"",
                       "index == 16"}),
              assertTexts(probe));
}

TEST(XmlValueText, QuaternionToMatrixIsNotNormalised)
{
    expectCells(kIdentity, quaternionToMatrix(Quaternion()));
    // Twice the unit quaternion scales the rotation by four.
    expectCells({4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, quaternionToMatrix(Quaternion(2, 0, 0, 0)));
    // With w and x both at the root of one half, this is a quarter turn about X.
    const float s = std::sqrt(0.5f);
    expectCells({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1},
                quaternionToMatrix(Quaternion(s, s, 0, 0)));
}

TEST(TextUtil, TrimRightAndReplace)
{
    EXPECT_EQ("a b", trim(" \t\r\na b\n "));
    EXPECT_EQ("", trim(" \n"));
    EXPECT_EQ("xa", trim("--xa--", "-"));
    EXPECT_EQ(" a", trimRight(" a \r\n"));
    EXPECT_EQ("c}", right("{a b c}", 2));
    EXPECT_EQ("ab", right("ab", 5));
    EXPECT_EQ("network::Win32SocketManager", replaceAll("network__Win32SocketManager", "__", "::"));
    // Matches are taken from left to right without overlap: the first two of three underscores are
    // replaced and the third stays.
    EXPECT_EQ("a::_b::", replaceAll("a___b__", "__", "::"));
    EXPECT_EQ("_Null_", replaceAll("_Null_", "__", "::"));
}

TEST(TextUtil, SplitFirst)
{
    std::string text = "  1   2 \t3 ";
    // The first part is returned and cut from the text along with its separator. The rest is
    // trimmed here too, so the next call starts at "2".
    EXPECT_EQ("1", splitFirst(text, " ", true));
    EXPECT_EQ("2 \t3", text);
    EXPECT_EQ("2", splitFirst(text, " ", true));
    // The text is trimmed first, with or without trimParts.
    EXPECT_EQ("3", splitFirst(text, " ", false));
    // When the separator is not found, the whole text is returned and the variable is left empty.
    // Further calls then give empty parts.
    EXPECT_EQ("", text);
    EXPECT_EQ("", splitFirst(text, " ", true));

    std::string matrix = "[1 2 3 ]  {1 0 0 0}";
    // The separator is in neither part, so the closing bracket is gone from the first one.
    EXPECT_EQ("[1 2 3", splitFirst(matrix, "]", true));
    EXPECT_EQ("{1 0 0 0}", matrix);
    std::string untrimmed = "a ] b";
    EXPECT_EQ("a ", splitFirst(untrimmed, "]", false));
    EXPECT_EQ(" b", untrimmed);
}
