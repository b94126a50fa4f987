/*
 * Checks how XmlInSerializer turns an XML document into typed values, ids, objects and lists, and
 * how it fetches raw bytes from a second, binary file called the twin. The tests pass body text to
 * XmlReader, which wraps it in a resource element and opens the serializer; the last test opens
 * one directly. Reads work through a queue of start and end records, so they must be made in
 * document order, and many tests end with one more read to prove that the queue stands at the
 * right element. Failures are observed through box texts caught by a BoxProbe, through hasError,
 * through the parser's error string and through stderr.
 */
#include "framework/io/XmlInSerializer.h"
#include "MemoryInBuffer.h"
#include "framework/ByteSource.h"
#include "framework/InSerializable.h"
#include "framework/MemoryBuffer.h"
#include "framework/Resource.h"
#include "framework/ResourceId.h"
#include "framework/ResourceManager.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using inputtest::Bytes;
using qorv::InBuffer;
using qorv::ResourceManager;
using qorv::ResourceObject;
using qorv::ResourcePointer;
using qorv::SafePointer;
using qorv::SeekableInBuffer;
using qorv::XmlInSerializer;
using xmltest::MemoryInBuffer;

namespace
{

// Stands in for a real resource in the object pointer tests. An m_size other than 0 shows that
// readFrom ran on the element's content.
class Widget : public qorv::Resource<Widget>
{
public:
    static ResourceObject* create() { return new Widget; }
    void readFrom(qorv::InSerializer& in) override { in.name("m_size").readInt32(m_size); }

    int32_t m_size = 0;
};

// Another class with the same values, made by a factory of its own.
class Gadget : public Widget
{
public:
    // Registered as "Storage" in the test that looks up an existing id under the wrong class. As a
    // Gadget is also a Widget, that test can hold it in a ResourcePointer<Widget> and look at its
    // m_size.
    static ResourceObject* create() { return new Gadget; }
};

// An InSerializable that is no Resource: it has neither class name nor id in the document and is
// filled in place by readObject.
struct Settings : qorv::InSerializable
{
    // The order of the calls must match the order of the elements, a before b, because a read
    // takes whatever element is in front.
    void readFrom(qorv::InSerializer& in) override { in.name("a").readInt32(a).name("b").readString(b); }

    int32_t a = 0;
    std::string b;
};

// A serializer opened over a document whose root holds body, with an optional twin file.
struct XmlReader
{
    // The result of open is stored and not asserted, so that a test can also use a malformed body.
    // A twin is handed over to a SafePointer here; tests that keep the raw pointer look at it only
    // while the reader exists.
    explicit XmlReader(const std::string& body, MemoryInBuffer* twin = nullptr,
                    const std::string& folder = "/main_storage")
        : in(&manager)
    {
        // Registration supplies the factory but does not by itself permit the class: when a test
        // allows only "Texture", an element of this class is still refused.
        manager.registerClass("network::Win32SocketManager", &Widget::create);
        opened = in.open(
            twin ? SafePointer<SeekableInBuffer>(twin) : SafePointer<SeekableInBuffer>(),
            SafePointer<InBuffer>(new MemoryInBuffer("<resource version=\"1\">" + body + "</resource>")),
            folder);
        // This name comes back in the message about a missing twin, with ".bin" added:
        // 'data/cars/car1.bin'.
        in.setResourceName("data/cars/car1");
    }

    // Must stay declared before in, which receives its address on construction. Members are
    // destroyed in reverse order, so the serializer goes before the manager it points to.
    ResourceManager manager;
    XmlInSerializer in;
    bool opened = false;
};

// Gives the texts in the order the probe holds them. Comparing the whole list catches an extra box
// as well as a missing one.
std::vector<std::string> boxTexts(const test::BoxProbe& probe)
{
    std::vector<std::string> texts;
    for (const test::ShownBox& box : probe.Boxes())
        texts.push_back(box.text);
    return texts;
}

} // namespace

TEST(XmlInSerializer, ReadsValuesInDocumentOrder)
{
    XmlReader reader("<a type=\"int32\">7</a><b type=\"string\"> x </b>"
                  "<anything type=\"int32\">-12</anything>");
    ASSERT_TRUE(reader.opened);
    int32_t a = 0;
    std::string b;
    int32_t root = 0;
    // The name given for a value is not matched against the tag: m_root is read from an element
    // called "anything", purely because that one is next.
    reader.in.readInt32(a).readString(b).name("m_root").readInt32(root);
    EXPECT_EQ(7, a);
    EXPECT_EQ(" x ", b);
    EXPECT_EQ(-12, root);
    EXPECT_FALSE(reader.in.hasError());
    // Only the document element's end record is left.
    EXPECT_FALSE(reader.in.hasNext());
}

TEST(XmlInSerializer, ReadsEveryValueType)
{
    XmlReader reader(
        "<v type=\"bool\">true</v><v type=\"size_t\">4000000000</v><v type=\"int8\">-1</v>"
        "<v type=\"uint8\">300</v><v type=\"int16\">-32768</v><v type=\"uint16\">65535</v>"
        "<v type=\"uint64\">18446744073709551615</v><v type=\"int64\">-9000000000</v>"
        "<v type=\"float32\"> 2.5e-1xyz</v><v type=\"string\">line 1\nline &amp; 2</v>"
        "<v type=\"Color\">{0.1 0.2 0.3 1}</v><v type=\"Vector2\">{1 2}</v><v type=\"Vector\">{1 2 3}</v>"
        "<v type=\"Quaternion\">[3.14159265 0 0]</v><v type=\"Matrix\">[1 2 3] {1 0 0 0}</v>");
    ASSERT_TRUE(reader.opened);
    bool flag = false;
    size_t size = 0;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    uint64_t u64 = 0;
    int64_t i64 = 0;
    float f = 0;
    std::string text;
    qorv::Color color;
    qorv::Vector2 vector2;
    qorv::Vector vector;
    qorv::Quaternion quaternion;
    qorv::Matrix matrix;
    reader.in.readBool(flag).readSize(size).readInt8(i8).readUInt8(u8).readInt16(i16).readUInt16(u16);
    reader.in.readUInt64(u64).readInt64(i64).readFloat32(f).readString(text);
    reader.in.readColor(color)
        .readVector2(vector2)
        .readVector(vector)
        .readQuaternion(quaternion)
        .readMatrix(matrix);
    EXPECT_TRUE(flag);
    // 4000000000 lies above the int32 limit of 2147483647 but below 4294967296, so it needs an
    // unsigned read yet fits a size_t of 32 bits.
    EXPECT_EQ(4000000000u, size);
    EXPECT_EQ(-1, i8);
    // 300 does not fit into eight bits and wraps to 300 - 256 = 44. The wider int16 behaves
    // differently: the next test shows that 40000 is refused there.
    EXPECT_EQ(44, u8);
    EXPECT_EQ(-32768, i16);
    EXPECT_EQ(65535, u16);
    EXPECT_EQ(18446744073709551615u, u64);
    EXPECT_EQ(-9000000000, i64);
    // The text is " 2.5e-1xyz": the leading blank is skipped and conversion ends at the first
    // character that cannot belong to the number.
    EXPECT_EQ(0.25f, f);
    EXPECT_EQ("line 1\nline & 2", text);
    EXPECT_EQ(0.3f, color.b);
    EXPECT_EQ(1.0f, color.a);
    EXPECT_EQ(2.0f, vector2.y);
    EXPECT_EQ(3.0f, vector.z);
    // Three numbers in square brackets are angles in radians, not quaternion components. A turn of
    // pi about x gives x = sin(pi / 2) = 1, compared with a tolerance because pi is rounded in the
    // text.
    EXPECT_NEAR(1.0f, quaternion.x, 1e-6f);
    // The bracketed triple is the position. Counting four cells to a row, its second number lands
    // in row 1, column 3, which is index 1 * 4 + 3 = 7.
    EXPECT_EQ(2.0f, matrix.cells[7]);
    EXPECT_EQ(1.0f, matrix.cells[15]);
    EXPECT_FALSE(reader.in.hasError());
}

TEST(XmlInSerializer, UnreadableTextLeavesTheDestination)
{
    XmlReader reader("<v type=\"bool\">1</v><v type=\"int32\">abc</v><v type=\"int16\">40000</v>"
                  "<v type=\"float32\"></v><v type=\"int32\">5</v>");
    // The destinations start with values that differ from what a wrong conversion would leave,
    // such as true for the text "1" or 0 for "abc".
    bool flag = false;
    int32_t number = 17;
    int16_t small = 3;
    float f = 1.5f;
    reader.in.readBool(flag).readInt32(number).readInt16(small).readFloat32(f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(17, number);
    // 40000 is above the int16 limit of 32767; the old 3 stays, and neither a wrapped nor a
    // clamped number is stored.
    EXPECT_EQ(3, small);
    EXPECT_EQ(1.5f, f);
    // Each of them still took its element.
    reader.in.readInt32(number);
    EXPECT_EQ(5, number);
}

TEST(XmlInSerializer, TypeAttributeMustNameTheValue)
{
    test::BoxProbe probe;
    XmlReader reader("<v>5</v><w type=\"int16\">6</w>");
    int32_t number = 0;
    reader.in.readInt32(number);
    // A missing or different type is reported, but the text is converted all the same, so both 5
    // and 6 arrive.
    EXPECT_EQ(5, number);
    reader.in.readInt32(number);
    EXPECT_EQ(6, number);
    // The element without a type raises two boxes, one for the absent attribute and one for the
    // empty type that was found. The int16 element has a type, so it raises just the mismatch.
    EXPECT_EQ(
        (std::vector<std::string>{test::AssertBoxText("Type 'int32' expected for tag 'v'."),
                                  test::AssertBoxText("Reading wrong type. Got '', expected 'int32'"),
                                  test::AssertBoxText("Reading wrong type. Got 'int16', expected 'int32'")}),
        boxTexts(probe));
}

TEST(XmlInSerializer, ReadsFromAnEmptyQueueFailAndLeaveTheDestination)
{
    test::BoxProbe probe;
    XmlReader reader("<v type=\"int32\">5</v>");
    int32_t number = 0;
    reader.in.readInt32(number);
    EXPECT_EQ(5, number);
    // The document element's end record is taken as a value without a type.
    reader.in.readInt32(number);
    EXPECT_EQ(5, number);
    EXPECT_EQ((std::vector<std::string>{test::AssertBoxText("Type 'int32' expected for tag '/resource'."),
                                        test::AssertBoxText("Reading wrong type. Got '', expected 'int32'")}),
              boxTexts(probe));
    // The end record still counted as something to read. The error state is set further down, when
    // the queue holds nothing at all.
    EXPECT_FALSE(reader.in.hasError());

    // Clearing here makes the count below cover exactly the three reads from the empty queue, one
    // box for each.
    probe.Clear();
    std::string text = "kept";
    qorv::Matrix matrix;
    matrix.cells[0] = 9;
    reader.in.readString(text).readMatrix(matrix).readInt32(number);
    EXPECT_EQ("kept", text);
    EXPECT_EQ(9.0f, matrix.cells[0]);
    EXPECT_EQ(5, number);
    EXPECT_TRUE(reader.in.hasError());
    ASSERT_EQ(3u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("Buffer is too small, textfile has a lot of blanks, or no closing bracket"),
              probe.LastText());

    probe.Clear();
    qorv::ResourceId id("/kept");
    reader.in.readResourceId(id);
    EXPECT_EQ("/kept", id.str());
    // The address merely serves as a recognisable non-null value and is never dereferenced. Here
    // the pointer must stay as it was, whereas a skipped object element sets it to null.
    ResourceObject* object = reinterpret_cast<ResourceObject*>(&number);
    reader.in.readObjectPointer(object);
    EXPECT_EQ(reinterpret_cast<ResourceObject*>(&number), object);
    Settings settings;
    reader.in.readObject(settings);
    EXPECT_EQ(test::AssertBoxText("!m_tags.empty()"), probe.LastText());
    // Asking about the next element is allowed on an empty queue and simply answers false.
    EXPECT_FALSE(reader.in.nextIsString());
}

TEST(XmlInSerializer, ValueElementWithAChildTakesTheChildsStartRecord)
{
    XmlReader reader("<v type=\"int32\">3<child/></v><w type=\"int32\">4</w>");
    int32_t number = 0;
    // A value read takes the start record and the one behind it, which is normally its own end.
    // Here the queue is v, child, /child, /v, w, so the second record taken is the start of child.
    reader.in.readInt32(number);
    EXPECT_EQ(3, number);
    // The child's end record and the value's end record are now in front.
    EXPECT_FALSE(reader.in.hasNext());
    // A hasNext that answers false also takes the end record it met. The two calls therefore
    // remove /child and /v, and w is in front for the next read.
    EXPECT_FALSE(reader.in.hasNext());
    reader.in.readInt32(number);
    EXPECT_EQ(4, number);
}

TEST(XmlInSerializer, NullObjectPointer)
{
    XmlReader reader("<_Null_/><v type=\"int32\">8</v>");
    // Starts as non-null so that the nullptr checked below must have been written by the read.
    ResourceObject* object = reinterpret_cast<ResourceObject*>(&reader);
    int32_t number = 0;
    reader.in.readObjectPointer(object).readInt32(number);
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(8, number);
}

TEST(XmlInSerializer, ObjectPointerNamesItsClassAndId)
{
    // The tag writes "::" as "__", since the class is registered and allowed as
    // "network::Win32SocketManager". The object's own content is read through Widget::readFrom.
    XmlReader reader("<network__Win32SocketManager ID=\"a/b\"><m_size type=\"int32\">42</m_size>"
                  "</network__Win32SocketManager><v type=\"int32\">8</v>");
    reader.in.allowObjectClass("network::Win32SocketManager");
    ResourceObject* object = nullptr;
    int32_t number = 0;
    reader.in.readObjectPointer(object).readInt32(number);
    ASSERT_NE(nullptr, object);
    const ResourcePointer<Widget> widget{ResourcePointer<ResourceObject>(object)};
    ASSERT_TRUE(widget.isValid());
    EXPECT_EQ(42, widget->m_size);
    // The ID "a/b" has no leading slash, so it is resolved against the reader's folder:
    // "/main_storage" plus "a/b".
    EXPECT_EQ("/main_storage/a/b", widget->getId().str());
    EXPECT_EQ(8, number);
}

TEST(XmlInSerializer, ObjectPointerOfAClassNotAllowedHereIsSkipped)
{
    test::BoxProbe probe;
    XmlReader reader(
        "<network__Win32SocketManager ID=\"/net\"><m_size type=\"int32\">42</m_size>"
        "<inner><x type=\"int32\">1</x></inner></network__Win32SocketManager><v type=\"int32\">8</v>");
    // Allowing some other class is what makes the registered one forbidden here.
    reader.in.allowObjectClass("Texture");
    ResourceObject* object = reinterpret_cast<ResourceObject*>(&reader);
    int32_t number = 0;
    testing::internal::CaptureStderr();
    reader.in.readObjectPointer(object).readInt32(number);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, object);
    // The skipped element contains a nested one, so reaching 8 shows that the skip goes to the
    // matching end tag and not to the first end record.
    EXPECT_EQ(8, number);
    EXPECT_FALSE(reader.manager.hasResource(qorv::ResourceId("/net")));
    // The data's fault: said (once a run), never a box.
    EXPECT_TRUE(boxTexts(probe).empty());
    // Empty output is accepted because the message appears once per process, and an earlier test
    // may already have used it up.
    EXPECT_TRUE(said.empty() || said == "Class 'network::Win32SocketManager' may not be read here (line 1).\n") << said;
}

TEST(XmlInSerializer, AnObjectPointerThatReadsNoObjectIsSkippedWhole)
{
    // No id, a class allowed but without a factory, and a registered id of another class:
    // each gives null, and the next read starts behind the element.
    const struct
    {
        const char* element;
        // Written without the final period: the check on stderr appends ".\n", while the other
        // cases pass the text to AssertBoxText.
        const char* report;
    } cases[] = {
        {"<network__Win32SocketManager><m_size type=\"int32\">42</m_size></network__Win32SocketManager>",
         "Cannot read a resource of class 'network::Win32SocketManager' without an id"},
        {"<Texture ID=\"/tex\"><m_size type=\"int32\">42</m_size><deep><x type=\"int32\">1</x></deep>"
         "</Texture>",
         "Couldn't find classname 'Texture'"},
        {"<network__Win32SocketManager ID=\"/storage\"><m_size type=\"int32\">42</m_size>"
         "</network__Win32SocketManager>",
         "Resource '/storage' is a 'Storage', not a 'network::Win32SocketManager'"},
    };
    for (const auto& c : cases)
    {
        // A fresh probe and reader for each case keep the boxes and the remaining records of one
        // case out of the next.
        test::BoxProbe probe;
        XmlReader reader(std::string(c.element) + "<v type=\"int32\">8</v>");
        reader.manager.registerClass("Storage", &Gadget::create);
        // Occupies the id "/storage" with an object of another class for the third case. Its
        // m_size must still be 0 afterwards, or the 42 from the element was read into an object of
        // the wrong class.
        const ResourcePointer<Widget> storage = reader.manager.createResource<Widget>("Storage", "/storage");
        reader.in.allowObjectClass("network::Win32SocketManager");
        // Texture is allowed but never registered, so its case passes the permission check and
        // fails at the search for a factory.
        reader.in.allowObjectClass("Texture");
        ResourceObject* object = reinterpret_cast<ResourceObject*>(&reader);
        int32_t number = 0;
        testing::internal::CaptureStderr();
        reader.in.readObjectPointer(object).readInt32(number);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, object) << c.element;
        EXPECT_EQ(8, number) << c.element;
        EXPECT_EQ(0, storage->m_size) << c.element;
        // A registered id of another class is the data's fault: said (once a run), never a box.
        if (std::string(c.report).find("' is a '") != std::string::npos)
        {
            EXPECT_TRUE(boxTexts(probe).empty()) << c.element;
            EXPECT_TRUE(said.empty() || said == std::string(c.report) + ".\n") << said;
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{test::AssertBoxText(c.report)}), boxTexts(probe)) << c.element;
        }
    }
}

TEST(XmlInSerializer, AnObjectThatReadsLessThanItsElementLeavesNothingBehind)
{
    // Widget::readFrom reads m_size and leaves the unread element alone. Whatever is left up to
    // the object's end tag has to be dropped, or the following read would return 5 instead of 8.
    XmlReader reader("<network__Win32SocketManager ID=\"/w\"><m_size type=\"int32\">42</m_size>"
                  "<unread type=\"int32\">5</unread></network__Win32SocketManager><v type=\"int32\">8</v>");
    reader.in.allowObjectClass("network::Win32SocketManager");
    ResourceObject* object = nullptr;
    int32_t number = 0;
    reader.in.readObjectPointer(object).readInt32(number);
    ASSERT_NE(nullptr, object);
    const ResourcePointer<ResourceObject> owner(object);
    EXPECT_EQ(8, number);
    EXPECT_FALSE(reader.in.hasError());
}

TEST(XmlInSerializer, NestedObjectInCustom)
{
    XmlReader reader(
        "<custom><a type=\"int32\">1</a><b type=\"string\">two</b></custom><v type=\"int32\">3</v>");
    Settings settings;
    int32_t number = 0;
    reader.in.readObject(settings).readInt32(number);
    EXPECT_EQ(1, settings.a);
    EXPECT_EQ("two", settings.b);
    EXPECT_EQ(3, number);

    test::BoxProbe probe;
    XmlReader wrong("<other><a type=\"int32\">1</a><b type=\"string\">two</b></other>");
    // Both the start and the end of the element are checked against "custom", hence two boxes. End
    // records carry their name with a leading slash, and the first mismatch does not stop the
    // reading.
    wrong.in.readObject(settings);
    EXPECT_EQ((std::vector<std::string>{test::AssertBoxText("tag.m_name == \"custom\""),
                                        test::AssertBoxText("tag.m_name == \"/custom\"")}),
              boxTexts(probe));
}

TEST(XmlInSerializer, ResourceIdsResolveAgainstTheFolder)
{
    XmlReader reader("<v type=\"string\">textures/road</v><v type=\"string\">/Boot_Storage/Cars</v>");
    qorv::ResourceId relative;
    qorv::ResourceId absolute;
    reader.in.readResourceId(relative).readResourceId(absolute);
    // An id without a leading slash gets the folder in front; one that starts with a slash stands
    // on its own. The second one also comes out in lower case.
    EXPECT_EQ("/main_storage/textures/road", relative.str());
    EXPECT_EQ("/boot_storage/cars", absolute.str());
}

TEST(XmlInSerializer, CompactListItems)
{
    // The items are pieces of one text, separated by any white space, and have no elements of
    // their own. Braces keep their content together, so the text splits into "1", "{2 3}" and "4".
    XmlReader reader("<list>\n 1 {2 3}\t4\n</list><after type=\"int32\">9</after>");
    reader.in.beginSequence();
    std::vector<int32_t> numbers;
    qorv::Vector2 pair;
    int32_t number = 0;
    ASSERT_TRUE(reader.in.hasNext());
    reader.in.readInt32(number);
    numbers.push_back(number);
    ASSERT_TRUE(reader.in.hasNext());
    reader.in.readVector2(pair);
    ASSERT_TRUE(reader.in.hasNext());
    reader.in.readInt32(number);
    numbers.push_back(number);
    // Behind the 4 there is just a line break, which does not count as a further item.
    EXPECT_FALSE(reader.in.hasNext());
    reader.in.endSequence();
    reader.in.readInt32(number);
    EXPECT_EQ((std::vector<int32_t>{1, 4}), numbers);
    EXPECT_EQ(2.0f, pair.x);
    EXPECT_EQ(3.0f, pair.y);
    EXPECT_EQ(9, number);
}

TEST(XmlInSerializer, CompactListWordsAndBraces)
{
    // A brace opening inside a word drops the word; a closing brace outside is text.
    XmlReader reader("<list>ab{c d} e} {f</list>");
    reader.in.beginSequence();
    std::vector<std::string> items;
    while (reader.in.hasNext())
    {
        std::string item;
        reader.in.readString(item);
        items.push_back(item);
    }
    // From "ab{c d}" only the braced part survives, "e}" is an ordinary word, and the group opened
    // by "{f" is delivered although the text ends before it is closed.
    EXPECT_EQ((std::vector<std::string>{"{c d}", "e}", "{f"}), items);
}

TEST(XmlInSerializer, SequenceOfChildElements)
{
    XmlReader reader(
        "<list><a type=\"int32\">1</a><b type=\"int32\">2</b></list><after type=\"int32\">9</after>");
    // The same calls serve a list of child elements and a compact one; the caller need not know
    // which form the document uses.
    reader.in.beginSequence();
    std::vector<int32_t> numbers;
    while (reader.in.hasNext())
    {
        int32_t number = 0;
        reader.in.readInt32(number);
        numbers.push_back(number);
    }
    // The hasNext that ended the loop has already taken the list's end record, so the next read
    // starts at the element after the list.
    reader.in.endSequence();
    int32_t after = 0;
    reader.in.readInt32(after);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), numbers);
    EXPECT_EQ(9, after);

    XmlReader empty("<list></list>");
    empty.in.beginSequence();
    EXPECT_FALSE(empty.in.hasNext());
}

TEST(XmlInSerializer, NextIsString)
{
    XmlReader reader("<a type=\"string\">x</a><b type=\"String\">y</b>");
    EXPECT_TRUE(reader.in.nextIsString());
    std::string text;
    reader.in.readString(text);
    // The type is compared with regard to case, so "String" is not a string. Asking did not take
    // the element either: readString in between moved from a to b.
    EXPECT_FALSE(reader.in.nextIsString());
}

TEST(XmlInSerializer, ReadBinaryOfNoBytesTouchesNoFile)
{
    XmlReader noTwin("<v type=\"binary\">16</v><w type=\"int32\">1</w>");
    // With a size of zero the null destination is acceptable, and the missing twin is no error.
    // The element is still taken, so w is read next.
    noTwin.in.readBinary(nullptr, 0);
    int32_t number = 0;
    noTwin.in.readInt32(number);
    EXPECT_EQ(1, number);
    EXPECT_FALSE(noTwin.in.hasError());

    MemoryInBuffer* twin = new MemoryInBuffer("0123456789");
    XmlReader reader("<v type=\"binary\">16</v>", twin);
    reader.in.readBinary(nullptr, 0);
    EXPECT_EQ(0, twin->reads());
    // The element asks for offset 16, beyond the ten bytes of the twin, but with nothing to read
    // there is no seek.
    EXPECT_EQ(0u, twin->getPosition());
}

TEST(XmlInSerializer, ReadBinaryTakesBytesFromTheTwin)
{
    MemoryInBuffer* twin = new MemoryInBuffer("0123456789");
    XmlReader reader("<v type=\"binary\">6</v><v type=\"binary\">8</v>", twin);
    char bytes[4] = {};
    // The element holds the offset and the caller supplies the length: three bytes from offset 6
    // of "0123456789" are "678".
    reader.in.readBinary(bytes, 3);
    EXPECT_EQ("678", std::string(bytes, 3));
    EXPECT_FALSE(reader.in.hasError());
    // Past the end of the twin: the missing bytes are zeros.
    reader.in.readBinary(bytes, 4);
    // From offset 8 only "89" is left for a request of four. The explicit length keeps the two
    // zeros in the expected string, which would otherwise end at the first of them.
    EXPECT_EQ(std::string("89\0\0", 4), std::string(bytes, 4));
    EXPECT_TRUE(reader.in.hasError());
}

TEST(XmlInSerializer, ReadBinaryWithoutTheTwinReports)
{
    test::BoxProbe probe;
    XmlReader reader("<v type=\"binary\">0</v>");
    char bytes[2] = {'a', 'b'};
    reader.in.readBinary(bytes, 2);
    EXPECT_EQ(test::AssertBoxText("Attempting to read binary, but the bin file 'data/cars/car1.bin' isnt "
                                  "there. Where might it be?"),
              probe.LastText());
    EXPECT_TRUE(reader.in.hasError());
}

TEST(XmlInSerializer, MemoryBufferIsASizeAndAnOffset)
{
    MemoryInBuffer* twin = new MemoryInBuffer("abcdef");
    XmlReader reader("<size type=\"uint64\">3</size><data type=\"binary\">2</data>", twin);
    const SafePointer<qorv::MemoryBuffer> buffer(new qorv::MemoryBuffer);
    // Takes two elements: the first gives the size 3, the second the offset 2. Bytes 2 to 4 of
    // "abcdef" are "cde".
    reader.in.readMemoryBuffer(buffer);
    ASSERT_EQ(3u, buffer->getSize());
    EXPECT_EQ("cde", std::string(reinterpret_cast<const char*>(buffer->getData()), 3));
}

TEST(XmlInSerializer, BinaryValuesComeFromTheTwin)
{
    MemoryInBuffer* twin = new MemoryInBuffer(Bytes().u32(5).str("abc").f32(1.5f).get());
    XmlReader reader("<v type=\"binary\">0</v>", twin);
    // From here on the values come one after the other from the twin, which is why three reads
    // work although the body has a single element.
    reader.in.setBinaryValues(true);
    int32_t number = 0;
    std::string text;
    float f = 0;
    reader.in.readInt32(number).readString(text).readFloat32(f);
    EXPECT_EQ(5, number);
    EXPECT_EQ("abc", text);
    EXPECT_EQ(1.5f, f);
    EXPECT_FALSE(reader.in.hasError());

    test::BoxProbe probe;
    XmlReader noTwin("");
    noTwin.in.setBinaryValues(true);
    noTwin.in.readInt32(number);
    // The 5 is left over from the first reader; a failed binary read does not change the
    // destination.
    EXPECT_EQ(5, number);
    EXPECT_EQ(test::AssertBoxText("Attempting to read binary, but the bin file 'data/cars/car1.bin' isnt "
                                  "there. Where might it be?"),
              probe.LastText());
}

TEST(XmlInSerializer, MalformedDocumentKeepsTheRecordsBeforeTheError)
{
    XmlReader reader("<a type=\"int32\">1</a><b type=\"int32\">2</c>");
    EXPECT_FALSE(reader.opened);
    // The column includes the wrapper's start tag: 22 characters for it, 21 for a and 21 for b up
    // to the end of the wrong tag make 64, and the error is placed just behind them.
    EXPECT_EQ("end tag does not match start tag, line 1, col 65", reader.in.getErrorString());
    int32_t number = 0;
    reader.in.readInt32(number);
    EXPECT_EQ(1, number);
}

TEST(XmlInSerializer, OpenWithoutADocument)
{
    test::BoxProbe probe;
    ResourceManager manager;
    XmlInSerializer in(&manager);
    // A null document makes open return false and raises a box, so the caller gets control back.
    EXPECT_FALSE(in.open(SafePointer<SeekableInBuffer>(), SafePointer<InBuffer>(), "/main_storage"));
    EXPECT_EQ(test::AssertBoxText("m_is"), probe.LastText());
}
