// The scene-file loader: a text file of keyword lines (zelkTextParser) read into a scene, with
// blocks for views, instances (their meshes and per-mesh switches), lights, projectors and
// reflection mappers. Data never stops the program: a value the engine cannot take is reported
// through the last error and the load goes on with the value unchanged.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkPlainNumbers.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTextParser.h"
#include "engine/graphics/zelkTextureStage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr size_t kSceneNameSize = 256;
constexpr float kSceneDegreesToRadians = 0.01745433f;
constexpr uint32_t kSceneViewLoadedFlags = 0x460;
constexpr uint32_t kSceneViewClearedBits = 0x3004;
constexpr int32_t kSceneDefaultGrey = 72;
constexpr float kSceneDefaultLightRange = 100.0f;
// Include chains deeper than this are refused (a file including itself, or a ring of files,
// would otherwise recurse until the stack runs out).
constexpr size_t kSceneIncludeDepth = 16;
// Blocks nested deeper than this fail the load (each level is a call on the stack).
constexpr int32_t kSceneBlockDepth = 64;
constexpr int32_t kSceneRenderPasses = 7;
// Shadow map sides the loader accepts after the scene's size shift.
constexpr int32_t kSceneShadowMin = 16;
constexpr int32_t kSceneShadowMax = 512;
// A shadow object's own LODOUT below this becomes its shadow's level-of-detail distance (the
// projector's culling radius).
constexpr float kSceneShadowObjectFar = 10000.0f;
constexpr float kSceneProjectorOffset = 100000.0f;
constexpr float kSceneProjectorFar = 10000.0f;
constexpr uint32_t kSceneProjectorDynamic = 0x80;
constexpr uint32_t kSceneProjectorAnimated = 0x800;
constexpr uint32_t kSceneProjectorShadowMask = 0x400;
constexpr uint32_t kSceneProjectorLightMask = 0x4000000;
// Blend factor names, numbered as the device's blend enumeration.
constexpr const char* kSceneBlendNames[] = {"ZERO",     "ONE",         "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA",
                                            "INVSRCALPHA", "DSTALPHA", "INVDSTALPHA", "DSTCOLOR", "INVDSTCOLOR"};
constexpr int32_t kSceneBlendZero = 1;
constexpr int32_t kSceneBlendOne = 2;
// Render passes moved by WORLD=FAR, NEAR and NORMAL, by the section's pass.
constexpr int32_t kSceneWorldPasses[3][kSceneRenderPasses] = {
    {0, 1, 0, 1, 1, 0, 1},
    {5, 6, 5, 6, 6, 5, 6},
    {2, 4, 2, 3, 4, 2, 4},
};

// Every keyword the loader asks for: each line's keys are looked up among them once.
constexpr const char* kSceneKeywords[] = {
    "ACTIVE", "ACTOR", "AMBIENTCOLOR", "ANIMTYPE", "BILLBOARD", "BLEND", "CASTSHADOW", "CENTER",
    "CLEAR", "CLIPPLANES", "COLLTARGET", "COLOR", "DEFORMABLE", "DIR", "DYN", "FILTER", "FOGCOLOR",
    "FOGDENSITY", "FOGIN", "FOGMODE", "FOGOUT", "FOV", "FRAMES", "HATTARGET", "HOTSPOT", "INCLUDEFILE",
    "INSTANCE", "INTENSITY", "LIGHT", "LODIN", "LODOUT", "MASFILE", "MESHFILE", "MOVEABLE", "OFFSET",
    "ORIENT", "POS", "PROJECTOR", "RADIUS", "RANGE", "REFLECT", "REFLECTIONMAPPER", "REFLECTOR",
    "REFLECTPLANE", "RENDER", "RESPONSE", "SEARCHPATH", "SHADOWCASTER", "SHADOWLODOUT", "SHADOWOBJECT",
    "SHADOWRECEIVER", "SIZE", "SPECIAL1", "SPECIAL2", "SPHERETARGET", "STAMP", "STATICSWITCH", "TEXMAP",
    "TEXTURESIZE", "TRACKINGINS", "TYPE", "UPDATERATE", "VIEW", "VISGROUPS", "VISIBLE", "WORLD",
    "ZBIAS", "ZBUFFER", "PLANE0", "PLANE1", "PLANE2", "PLANE3", "PLANE4", "PLANE5",
};

// The loader's keyword of that name, found in the table at compile time.
consteval zelkKeyword SceneKey(const char* name)
{
    return SetKeywordOf(kSceneKeywords, name);
}

const zelkKeywordSet& SceneKeywordSet()
{
    static const zelkKeywordSet sSet(kSceneKeywords);
    return sSet;
}

// Keywords asked for together: a line holding none of a group passes over its queries.
constexpr zelkKeywordMask kSceneSettingKeys =
    KeywordMaskOf({SceneKey("INCLUDEFILE"), SceneKey("SEARCHPATH"), SceneKey("MASFILE"), SceneKey("AMBIENTCOLOR"),
                   SceneKey("FOGMODE"), SceneKey("FOGCOLOR"), SceneKey("FOGIN"), SceneKey("FOGOUT"),
                   SceneKey("FOGDENSITY"), SceneKey("REFLECTPLANE")});
constexpr zelkKeywordMask kSceneInstanceBlockKeys = KeywordMaskOf(
    {SceneKey("VISGROUPS"), SceneKey("INSTANCE"), SceneKey("LIGHT"), SceneKey("PROJECTOR"), SceneKey("MESHFILE")});
constexpr zelkKeywordMask kSceneLightKeys = KeywordMaskOf({SceneKey("LIGHT"), SceneKey("REFLECTIONMAPPER")});
constexpr zelkKeywordMask kScenePlacementKeys = KeywordMaskOf({SceneKey("POS"), SceneKey("ORIENT")});
constexpr zelkKeywordMask kSceneInstanceSwitchKeys =
    KeywordMaskOf({SceneKey("MOVEABLE"), SceneKey("STAMP"), SceneKey("BILLBOARD"), SceneKey("RENDER")});
constexpr zelkKeywordMask kSceneInstanceTagKeys =
    KeywordMaskOf({SceneKey("SPECIAL1"), SceneKey("SPECIAL2"), SceneKey("ACTOR"), SceneKey("RESPONSE")});

// The scene files being loaded, outermost first (upper case, '\' separators).
std::vector<std::string>& SceneFilesLoading()
{
    static std::vector<std::string> sLoading;
    return sLoading;
}

std::string SceneFileKey(const char* name)
{
    std::string key(name);
    for (char& c : key)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// The name form: the first item of the keyword's value, upper-cased; false when absent. Inlined:
// a block's every line asks for each of its keywords, most of them absent, which the parser
// answers with a bit test.
[[gnu::always_inline]] inline bool SceneName(zelkTextParser& parser, zelkKeyword keyword, char* out)
{
    out[0] = '\0';
    return parser.GetFirstItem(keyword, out, kSceneNameSize) != 0;
}

// The switch form: present, and whether the value is TRUE.
[[gnu::always_inline]] inline bool SceneSwitch(zelkTextParser& parser, zelkKeyword keyword, bool& on)
{
    char value[kSceneNameSize];
    if (!SceneName(parser, keyword, value))
        return false;
    on = std::strcmp(value, "TRUE") == 0;
    return true;
}

// Whether the current line opens a block (a statement line of a block keyword).
bool SceneLineOpensBlock(zelkTextParser& parser)
{
    for (const zelkKeyword keyword : {SceneKey("VIEW"), SceneKey("INSTANCE"), SceneKey("LIGHT"), SceneKey("PROJECTOR"),
                                      SceneKey("REFLECTIONMAPPER")})
    {
        if (parser.FindValue(keyword) != 0)
            return true;
    }
    return false;
}

// Reads past the end of the current block, nested blocks included.
void SkipSceneBlock(zelkTextParser& parser)
{
    int32_t depth = 1;
    while (parser.ReadLine() != ZELK_LINE_END)
    {
        if (parser.GetState() == ZELK_LINE_BLOCK_END)
        {
            if (--depth == 0)
                return;
        }
        else if (parser.GetState() == ZELK_LINE_KEYWORD && SceneLineOpensBlock(parser))
            ++depth;
    }
}

// The next line of a block: false at its end (a block-end line or the end of the data).
bool NextSceneBlockLine(zelkTextParser& parser)
{
    while (true)
    {
        const int32_t state = parser.ReadLine();
        if (state == ZELK_LINE_END || state == ZELK_LINE_BLOCK_END)
            return false;
        if (state == ZELK_LINE_KEYWORD)
            return true;
    }
}

// What an instance block's line sets of the instance's placement, switches and tags, applied
// in one order whatever the line's order of keys.
enum SceneInstanceSetting : uint32_t
{
    kSceneSetPosition,
    kSceneSetOrientation,
    kSceneSetMoveable,
    kSceneSetStamp,
    kSceneSetBillboard,
    kSceneSetRender,
    kSceneSetTagA,
    kSceneSetTagB,
    kSceneSetNone,
};

struct SceneInstanceSettings
{
    uint32_t given = 0; // a bit for each SceneInstanceSetting the line holds
    float position[3];
    float angles[3];
    bool switches[4]; // by setting, from kSceneSetMoveable
    int32_t tags[2];  // by setting, from kSceneSetTagA
};

// The rotation of the angles the loader last gave an instance: instances placed alike (rows of
// cones, lamps or barriers) share one computation of its sines and cosines. The angles are
// told apart by their bits, a word each.
struct SceneOrientation
{
    uint32_t bits[3] = {};
    bool known = false;
    zelkTransform placed;
};

[[gnu::noinline]] void ComputeSceneOrientation(SceneOrientation& last, const float (&angles)[3])
{
    last.placed.SetOrientation(angles[0], angles[1], angles[2]);
    std::memcpy(last.bits, angles, sizeof(angles));
    last.known = true;
}

[[gnu::always_inline]] inline void SetSceneInstanceOrientation(zelkInstance& instance, const float (&angles)[3])
{
    thread_local SceneOrientation last;
    uint32_t bits[3];
    std::memcpy(bits, angles, sizeof(angles));
    if (((bits[0] ^ last.bits[0]) | (bits[1] ^ last.bits[1]) | (bits[2] ^ last.bits[2])) != 0 || !last.known)
        ComputeSceneOrientation(last, angles);
    instance.SetOrientationAs(last.placed);
}

// The switches of the settings, in their order.
[[gnu::always_inline]] inline void ApplySceneInstanceSwitches(zelkInstance& instance,
                                                              const SceneInstanceSettings& settings)
{
    const auto given = [&settings](SceneInstanceSetting setting) { return ((settings.given >> setting) & 1u) != 0; };
    const auto on = [&settings](SceneInstanceSetting setting) { return settings.switches[setting - kSceneSetMoveable]; };
    if (given(kSceneSetMoveable))
        instance.SetFlagBits(ZELK_INSTANCE_MOVEABLE, on(kSceneSetMoveable));
    if (given(kSceneSetStamp))
        instance.SetFlagBits(on(kSceneSetStamp) ? ZELK_INSTANCE_STAMP | ZELK_INSTANCE_MOVEABLE : ZELK_INSTANCE_STAMP,
                             on(kSceneSetStamp));
    if (given(kSceneSetBillboard))
        instance.SetFlagBits(on(kSceneSetBillboard) ? ZELK_INSTANCE_BILLBOARD | ZELK_INSTANCE_MOVEABLE
                                                    : ZELK_INSTANCE_BILLBOARD,
                             on(kSceneSetBillboard));
    if (given(kSceneSetRender))
        instance.SetFlagBits(ZELK_INSTANCE_NO_RENDER, !on(kSceneSetRender));
}

constexpr uint32_t kSceneSwitchSettings =
    (1u << kSceneSetMoveable) | (1u << kSceneSetStamp) | (1u << kSceneSetBillboard) | (1u << kSceneSetRender);

// The settings of a line in their order.
void ApplySceneInstanceSettingsInOrder(zelkInstance& instance, const SceneInstanceSettings& settings)
{
    const auto given = [&settings](SceneInstanceSetting setting) { return ((settings.given >> setting) & 1u) != 0; };
    // A line most often gives one kind of setting: each kind is tested once before its settings.
    constexpr uint32_t kPlacement = (1u << kSceneSetPosition) | (1u << kSceneSetOrientation);
    if ((settings.given & kPlacement) != 0)
    {
        if (given(kSceneSetPosition))
            instance.SetPosition(settings.position[0], settings.position[1], settings.position[2]);
        if (given(kSceneSetOrientation))
            SetSceneInstanceOrientation(instance, settings.angles);
    }
    if ((settings.given & kSceneSwitchSettings) != 0)
        ApplySceneInstanceSwitches(instance, settings);
    if (given(kSceneSetTagA))
        instance.SetTag(static_cast<uint32_t>(settings.tags[0]), ZELK_INSTANCE_HAS_TAG_A);
    if (given(kSceneSetTagB))
        instance.SetTag(static_cast<uint32_t>(settings.tags[1]), ZELK_INSTANCE_HAS_TAG_B);
}

// The same, a line of one setting (the commonest) applied by its kind alone, and a line of
// switches alone by their tests alone.
[[gnu::always_inline]] inline void ApplySceneInstanceSettings(zelkInstance& instance,
                                                              const SceneInstanceSettings& settings)
{
    if ((settings.given & ~kSceneSwitchSettings) == 0)
    {
        ApplySceneInstanceSwitches(instance, settings);
        return;
    }
    switch (settings.given)
    {
    case 1u << kSceneSetPosition:
        instance.SetPosition(settings.position[0], settings.position[1], settings.position[2]);
        return;
    case 1u << kSceneSetOrientation:
        SetSceneInstanceOrientation(instance, settings.angles);
        return;
    case 1u << kSceneSetTagA:
        instance.SetTag(static_cast<uint32_t>(settings.tags[0]), ZELK_INSTANCE_HAS_TAG_A);
        return;
    default:
        ApplySceneInstanceSettingsInOrder(instance, settings);
        return;
    }
}

// The bytes the loader reads a line's values and names from itself: value bytes (all but blanks,
// line ends, and the quote, comment, '=' and zero bytes the parser reads its own way) and the
// bytes of a plain instance name.
enum : uint8_t
{
    kSceneValueByte = 1,
    kSceneNameByte = 2, // letters, digits, '_', '-' and '.'
};
constexpr auto kSceneQuickBytes = []
{
    std::array<uint8_t, 256> kinds{};
    for (int32_t c = 1; c < 256; ++c)
        kinds[static_cast<size_t>(c)] = kSceneValueByte;
    for (const char c : {' ', '\n', '\r', '=', '"', '/'})
        kinds[static_cast<unsigned char>(c)] = 0;
    for (size_t c = 0; c < 256; ++c)
    {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (letter || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.')
            kinds[c] |= kSceneNameByte;
    }
    return kinds;
}();
// The bytes that end a value (no value byte), for the parser's in-place number readers.
constexpr auto kSceneValueStops = []
{
    std::array<uint8_t, 256> stops{};
    for (size_t c = 0; c < 256; ++c)
        stops[c] = (kSceneQuickBytes[c] & kSceneValueByte) == 0 ? 1 : 0;
    return stops;
}();

uint8_t SceneQuickByte(char c)
{
    return kSceneQuickBytes[static_cast<unsigned char>(c)];
}

bool SceneValueByte(char c)
{
    return (SceneQuickByte(c) & kSceneValueByte) != 0;
}

// Up to eight bytes of text from from on as one little-endian word, zeros after them.
template <size_t Size>
constexpr uint64_t SceneWordOf(const char (&text)[Size], size_t from)
{
    uint64_t word = 0;
    for (size_t i = 0; i < 8 && from + i + 1 < Size; ++i)
        word |= uint64_t{static_cast<unsigned char>(text[from + i])} << (8 * i);
    return word;
}

// Whether the bytes at p spell word (of 1 to 16 bytes), compared a word at a time: the bytes at
// p must be readable up to sixteen, as they are before the count of PeekBytes.
template <size_t Size>
[[gnu::always_inline]] inline bool SceneSpells(const char* p, const char (&word)[Size])
{
    constexpr size_t kLength = Size - 1;
    static_assert(kLength >= 1 && kLength <= 16, "a word of one to sixteen bytes");
    if constexpr (kLength < 8)
    {
        constexpr uint64_t kMask = (uint64_t{1} << (8 * kLength)) - 1;
        return (ZelkTextWord(p) & kMask) == SceneWordOf(word, 0);
    }
    else
        return ZelkTextWord(p) == SceneWordOf(word, 0) && ZelkTextWord(p + kLength - 8) == SceneWordOf(word, kLength - 8);
}

// Past the blanks at a line's start at p, byte by byte: a file's indentation repeats, so the
// loop's end is predicted and the line's reading goes on without waiting for the bytes (a word's
// count of blanks put a load, a bit count and an add before every line's first byte).
[[gnu::always_inline]] inline const char* SkipSceneBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// The setting of the instance line's key at p as the file spells it most often (upper case,
// then '='), with p moved past its '='; none, p unmoved, for any other key.
[[gnu::always_inline]] inline SceneInstanceSetting ReadSceneInstanceKey(const char*& p)
{
    const auto take = [&p]<size_t Size>(const char (&key)[Size], SceneInstanceSetting setting)
    {
        if (!SceneSpells(p, key))
            return kSceneSetNone;
        p += Size - 1;
        return setting;
    };
    switch (*p)
    {
    case 'P':
        return take("POS=", kSceneSetPosition);
    case 'O':
        return take("ORIENT=", kSceneSetOrientation);
    case 'R':
        return take("RENDER=", kSceneSetRender);
    case 'M':
        return take("MOVEABLE=", kSceneSetMoveable);
    case 'B':
        return take("BILLBOARD=", kSceneSetBillboard);
    case 'S':
        if (p[1] == 'T')
            return take("STAMP=", kSceneSetStamp);
        if (!SceneSpells(p, "SPECIAL") || (p[7] != '1' && p[7] != '2') || p[8] != '=')
            return kSceneSetNone;
        p += 9;
        return p[-2] == '1' ? kSceneSetTagA : kSceneSetTagB;
    default:
        return kSceneSetNone;
    }
}

// Reads one value of the line straight from the file's bytes, as the parser's queries would
// read it, with p moved to the byte that ends it; false for a value they might read otherwise
// (a switch other than TRUE or FALSE, a number not a plain decimal).
[[gnu::always_inline]] inline bool ReadSceneInstanceValue(SceneInstanceSetting setting, const char*& p,
                                                          SceneInstanceSettings& settings)
{
    const uint8_t* const stops = kSceneValueStops.data();
    // The commonest spelling, "(a,b,c)", is read inline, the byte after its ')' left for the
    // line's reading to judge; any other is read in place as the parser reads it, but not a value
    // ending in '}': a line whose last byte is '}' ends the block to the parser, whatever stands
    // before it. (A switch's TRUE or FALSE is followed by no value byte, so never by '}'.)
    switch (setting)
    {
    case kSceneSetPosition:
    case kSceneSetOrientation:
    {
        float(&values)[3] = setting == kSceneSetPosition ? settings.position : settings.angles;
        float* const places[] = {&values[0], &values[1], &values[2]};
        return ZelkReadPlainList(p, places) ||
               (zelkTextParser::ReadPlainFloatsTo(p, stops, p, places[0], places[1], places[2]) &&
                p[-1] != '}');
    }
    case kSceneSetTagA:
    case kSceneSetTagB:
    {
        int32_t* const places[] = {&settings.tags[setting - kSceneSetTagA]};
        return ZelkReadPlainList(p, places) ||
               (zelkTextParser::ReadPlainIntsTo(p, stops, p, places[0]) && p[-1] != '}');
    }
    default:
    {
        bool& on = settings.switches[setting - kSceneSetMoveable];
        if (SceneSpells(p, "TRUE") && !SceneValueByte(p[4]))
        {
            on = true;
            p += 4;
            return true;
        }
        on = false;
        if (!SceneSpells(p, "FALSE") || SceneValueByte(p[5]))
            return false;
        p += 5;
        return true;
    }
    }
}

// How the loader's reading of an instance block's lines from the file's bytes stopped.
enum SceneQuickLines
{
    kSceneQuickNotTaken, // at a line for the parser: a key, spelling or value the loader does not take
    kSceneQuickBlockEnd, // after a lone '}'
};

// The end of the line whose last byte before its line end is at p (a feed, or a carriage return
// before one), past its feed, when it is one and the feed lies before limit; else null.
const char* SceneQuickLineEnd(const char* p, const char* limit)
{
    const char* feed = *p == '\r' ? p + 1 : p;
    return *feed == '\n' && feed < limit ? feed + 1 : nullptr;
}

// Reads the KEY=value pairs of an instance line from p on into settings: placement, switches
// and tags in upper case, each key once, separated by single spaces, with plain values (no
// quote, comment, '=' or space after a comma); p is left at the byte after the last value.
// False for any other key, spelling or value. Keys must start before limit.
[[gnu::always_inline]] inline bool ReadSceneInstancePairs(const char*& p, const char* limit,
                                                          SceneInstanceSettings& settings)
{
    while (true)
    {
        // A key is read a word at a time: it must start before the limit.
        if (p >= limit)
            return false;
        const SceneInstanceSetting setting = ReadSceneInstanceKey(p);
        if (setting == kSceneSetNone || ((settings.given >> setting) & 1u) != 0)
            return false;
        settings.given |= 1u << setting;
        if (!ReadSceneInstanceValue(setting, p, settings))
            return false;
        if (*p != ' ')
            return true;
        if (p[-1] == ',')
            return false;
        ++p;
    }
}

// Takes an instance block's lines from bytes on while they are its commonest: empty lines, a
// lone '{', and lines of placement, switches and tags (ReadSceneInstancePairs), each applied to
// the instance as it ends, up to a lone '}'. Such lines read as the parser would read them; at
// any other the reading stops, with next at its start, for the parser. Every line's feed must
// lie before limit; the bytes are read once, the scans stopping at the data's zero end, and keys
// and switches are compared a word at a time within the readable bytes past the limit
// (PeekBytes). After a lone '}', next is past its feed.
SceneQuickLines ReadSceneInstanceLines(const char* bytes, const char* limit, zelkInstance& instance,
                                       const char*& next)
{
    next = bytes;
    while (next < limit)
    {
        const char* p = SkipSceneBlanks(next);
        SceneInstanceSettings settings;
        const char* end = nullptr;
        switch (*p)
        {
        case '}':
            end = SceneQuickLineEnd(p + 1, limit);
            if (end == nullptr)
                return kSceneQuickNotTaken;
            next = end;
            return kSceneQuickBlockEnd;
        case '{':
            end = SceneQuickLineEnd(p + 1, limit);
            break;
        case '\r':
        case '\n':
            end = SceneQuickLineEnd(p, limit);
            break;
        default:
            if (ReadSceneInstancePairs(p, limit, settings))
                end = SceneQuickLineEnd(p, limit);
            break;
        }
        if (end == nullptr)
            return kSceneQuickNotTaken;
        next = end;
        if (settings.given != 0)
            ApplySceneInstanceSettings(instance, settings);
    }
    return kSceneQuickNotTaken;
}

// The bytes of a plain instance name (letters, digits, '_', '-' and '.') upper-cased as the
// parser's name form takes them, zero for any other byte; and whether that is the plain ASCII
// upper case (as in the C and UTF-8 locales), which a name may then take sixteen bytes at once.
struct SceneNameBytes
{
    std::array<char, 256> upper{};
    bool ascii = true;
};
SceneNameBytes SceneNameBytesOf(const zelkTextParser& parser)
{
    SceneNameBytes bytes;
    for (size_t c = 0; c < bytes.upper.size(); ++c)
    {
        if ((kSceneQuickBytes[c] & kSceneNameByte) == 0)
            continue;
        bytes.upper[c] = parser.UpperCase(static_cast<char>(c));
        const size_t ascii = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
        bytes.ascii &= static_cast<unsigned char>(bytes.upper[c]) == ascii;
    }
    return bytes;
}

#if defined(__SSE2__)
// The length of the plain name at p, upper-cased into name as its bytes are read sixteen at a
// time (a name byte is one kSceneNameByte marks, upper-cased in ASCII); -1 when its end does not
// lie within reach bytes of p (the bytes are readable up to there) or leaves no room for the
// terminator (the name is then read byte by byte).
int32_t SceneAsciiNameLength(const char* p, ptrdiff_t reach, char (&name)[kSceneNameSize])
{
    const auto within = [](__m128i v, char first, char last)
    { // signed: v - first + 0x80 below last - first + 1 + 0x80
        return _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - first))),
                              _mm_set1_epi8(static_cast<char>(0x80 + last - first + 1)));
    };
    for (size_t length = 0; length + 16 <= kSceneNameSize && static_cast<ptrdiff_t>(length + 16) <= reach;
         length += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + length));
        const __m128i lower = within(v, 'a', 'z');
        const __m128i named =
            _mm_or_si128(_mm_or_si128(lower, within(v, 'A', 'Z')),
                         _mm_or_si128(_mm_or_si128(within(v, '0', '9'), within(v, '-', '.')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(name + length),
                         _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
        const uint32_t others = ~static_cast<uint32_t>(_mm_movemask_epi8(named)) & 0xFFFFu;
        if (others != 0)
        {
            const size_t end = length + static_cast<size_t>(std::countr_zero(others));
            if (end + 1 >= kSceneNameSize)
                return -1;
            name[end] = '\0';
            return static_cast<int32_t>(end);
        }
    }
    return -1;
}
#endif

// The name of a top-level line "INSTANCE=name" (upper-cased as the parser's name form takes
// it) from the count bytes at bytes, when the line is no more than that and the name plain;
// 0, or the bytes up to the line's feed's end with the name's length in length.
int32_t ReadSceneInstanceName(const SceneNameBytes& nameBytes, const char* bytes, int32_t count,
                              char (&name)[kSceneNameSize], int32_t& nameLength)
{
    if (count <= 0)
        return 0;
    const char* p = SkipSceneBlanks(bytes);
    if (p - bytes >= count || !SceneSpells(p, "INSTANCE="))
        return 0;
    p += sizeof("INSTANCE=") - 1;
    int32_t known = -1;
#if defined(__SSE2__)
    if (nameBytes.ascii)
        known = SceneAsciiNameLength(p, bytes + count + zelkTextParser::kPeekSlack - p, name);
#endif
    size_t length = 0;
    if (known >= 0)
        length = static_cast<size_t>(known);
    else
    {
        // Four bytes a round while four more fit before the terminator's place; the byte after
        // the name leaves its terminator.
        const auto take = [&](size_t at)
        {
            const char c = nameBytes.upper[static_cast<unsigned char>(p[at])];
            name[at] = c;
            return c != '\0';
        };
        while (length + 4 < kSceneNameSize && take(length) && take(length + 1) && take(length + 2) &&
               take(length + 3))
            length += 4;
        while (take(length))
        {
            if (length + 1 >= kSceneNameSize)
                return 0;
            ++length;
        }
    }
    nameLength = static_cast<int32_t>(length);
    const char* end = length == 0 ? nullptr : SceneQuickLineEnd(p + length, bytes + count);
    return end == nullptr ? 0 : static_cast<int32_t>(end - bytes);
}

// Counts the view and instance blocks open on the stack while it lives.
class SceneBlockDepth
{
public:
    SceneBlockDepth() { ++sDepth; }
    ~SceneBlockDepth() { --sDepth; }
    SceneBlockDepth(const SceneBlockDepth&) = delete;
    SceneBlockDepth& operator=(const SceneBlockDepth&) = delete;
    bool TooDeep() const { return sDepth > kSceneBlockDepth; }

private:
    static inline int32_t sDepth = 0;
};

// Frees an instance that joined no list, with its children.
void DiscardSceneInstance(std::unique_ptr<zelkInstance>& instance)
{
    ZelkDestroyInstance(instance.get());
    instance.reset();
}

// A viewport value of at most 1 is a fraction of the back buffer's extent.
float SceneViewExtent(float value, int32_t backBuffer)
{
    return value <= 1.0f ? value * static_cast<float>(backBuffer) : value;
}

void SetSceneMeshFlag(zelkMesh& mesh, uint32_t bits, bool on)
{
    mesh.SetFlags(on ? mesh.GetFlags() | bits : mesh.GetFlags() & ~bits);
}

// The blend factor of the name, or fallback for a name outside the table.
int32_t SceneBlendFactor(const char* name, int32_t fallback)
{
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kSceneBlendNames)); ++i)
    {
        if (std::strcmp(name, kSceneBlendNames[i]) == 0)
            return i + 1;
    }
    return fallback;
}

// Shadow casters and shadow objects act only in these modes.
bool SceneShadowActs(const char* mode)
{
    return std::strcmp(mode, "TRUE") == 0 || std::strcmp(mode, "STATIC") == 0 || std::strcmp(mode, "DYNAMIC") == 0;
}

// The creation options of a shadow line's items (mode, type, width, height, texture).
uint32_t SceneShadowOptions(const char (&items)[5][kSceneNameSize])
{
    uint32_t options = 0;
    if (std::strcmp(items[1], "TEXTURE") == 0)
        options |= ZELK_CASTER_OPTION_TEXTURED;
    if (std::strcmp(items[0], "DYNAMIC") == 0)
        options |= ZELK_CASTER_OPTION_DYNAMIC;
    return options;
}

// One side of a shadow map under the scene's shift: a negative shift doubles it (at most 512)
// that many times, a positive one halves it (at least 16). A side still outside 16 .. 512 is
// reported and held to the range.
int32_t SceneShadowSide(int32_t side, int32_t shift, const char* meshName)
{
    for (int32_t i = 0; i < -shift; ++i)
        side = std::min(side * 2, kSceneShadowMax);
    for (int32_t i = 0; i < shift; ++i)
        side = std::max(side / 2, kSceneShadowMin);
    if (side < kSceneShadowMin || side > kSceneShadowMax)
    {
        ZelkSetLastError(nullptr, -2, "Error shadow quality reduction: %d Mesh: %s", side, meshName);
        ZelkReportLastError(nullptr);
        side = std::clamp(side, kSceneShadowMin, kSceneShadowMax);
    }
    return side;
}

// The mesh's shadow from a shadow line's items, with its texture when one is named. 0 or -1.
int32_t MakeSceneShadow(zelkScene& scene, zelkInstance& instance, zelkMesh& mesh,
                        const char (&items)[5][kSceneNameSize], uint32_t options)
{
    const int32_t shift = scene.GetShadowSizeShift();
    const int32_t width = SceneShadowSide(std::atoi(items[2]), shift, mesh.GetName());
    const int32_t height = SceneShadowSide(std::atoi(items[3]), shift, mesh.GetName());
    if (scene.CreateShadowCaster(&mesh, &instance, width, height, options) != 0)
        return -1;
    if (items[4][0] != '\0' && mesh.mShadowCaster != nullptr && mesh.mShadowCaster->SetTexture(items[4]) != 0)
        return -1;
    return 0;
}

// Materials whose reflection stage names a mapper of the scene, and that have no mapper yet,
// take it.
void BindSceneMappers(zelkScene& scene)
{
    for (int32_t m = 0; m < gMaterialLibrary.GetMaterialCount(); ++m)
    {
        zelkMaterial* material = gMaterialLibrary.GetMaterialAt(m);
        if (material == nullptr || material->mReflectionSource != nullptr ||
            (material->mFlags & ZELK_MATERIAL_REFLECTION) == 0)
            continue;
        for (int32_t s = 0; s < material->GetTotalStageCount() && material->mReflectionSource == nullptr; ++s)
        {
            const zelkTextureStage& stage = *material->GetTextureStage(s);
            if ((stage.mFlags & ZELK_STAGE_REFLECTION) == 0)
                continue;
            for (int32_t i = 0; i < scene.GetMapperCount(); ++i)
            {
                zelkReflectionMapper* mapper = scene.GetMapper(i);
                if (strcasecmp(mapper->GetName(), stage.mName) == 0)
                {
                    material->SetReflectionSource(mapper);
                    break;
                }
            }
        }
    }
}

} // namespace

int32_t zelkScene::LoadSceneFile(const char* fileName, uint32_t loadFlags)
{
    if ((loadFlags & ZELK_LOAD_KEEP_ARCHIVE_SEARCH) == 0)
        ZelkSetArchiveSecondarySearch(0);
    mFlags |= (loadFlags & ZELK_LOAD_SCENE_FLAGS) | ZELK_SCENE_STATIC_RECEIVERS | ZELK_SCENE_FILE_LOADED;
    const char* name = fileName != nullptr ? fileName : "";
    if (name[0] == '\0')
    {
        ZelkSetArchiveSecondarySearch(1);
        ZelkSetLastError(this, -1, "Invalid scene file name %s", name);
        return -1;
    }
    std::vector<std::string>& loading = SceneFilesLoading();
    const std::string key = SceneFileKey(name);
    if (loading.size() >= kSceneIncludeDepth ||
        std::find(loading.begin(), loading.end(), key) != loading.end())
    {
        ZelkSetArchiveSecondarySearch(1);
        ZelkSetLastError(this, -1, "Scene file %s includes itself or nests too deeply", name);
        return -1;
    }
    zelkFileBuffer* file = ZelkLoadFile(this, name);
    if (file == nullptr)
    {
        ZelkSetArchiveSecondarySearch(1);
        ZelkSetLastError(this, -1, "Error opening scene file name %s", name);
        return -1;
    }
    loading.push_back(key);
    const int32_t parsed = ParseSceneFile(file);
    loading.pop_back();
    ZelkFreeFile(this, file);
    if (parsed != 0)
    {
        ZelkSetArchiveSecondarySearch(1);
        ZelkReportLastError(this);
        return -1;
    }
    BindSceneMappers(*this);
    zelkFileLocator::ClearSceneLists();
    ZelkSetArchiveSecondarySearch(1);
    RestoreDeviceObjects(1, 0);
    return 0;
}

int32_t zelkScene::ParseSceneFile(zelkFileBuffer* file)
{
    ZelkLoadProgress(1);
    zelkTextParser parser;
    parser.SetKeywords(&SceneKeywordSet());
    parser.SetBuffer(*file);
    char text[kSceneNameSize];
    const zelkKeywordSet& keys = SceneKeywordSet();
    const SceneNameBytes nameBytes = SceneNameBytesOf(parser);
    while (true)
    {
        // A line naming an instance and nothing else is taken from the file's bytes.
        const char* bytes = nullptr;
        const int32_t count = parser.PeekBytes(bytes);
        int32_t length = 0;
        const int32_t used = ReadSceneInstanceName(nameBytes, bytes, count, text, length);
        bool instance = used > 0;
        if (instance)
            parser.PassLines(used, false);
        else if (parser.ReadLine() == ZELK_LINE_END)
            break;
        else if (parser.GetState() == ZELK_LINE_EMPTY)
            continue;
        else
        {
            if (parser.MayHoldAny(keys, kSceneSettingKeys) && ParseSceneSettings(parser) != 0)
                return -1;
            if (SceneName(parser, SceneKey("VIEW"), text) && ParseView(text, nullptr, parser) != 0)
                return -1;
            instance = SceneName(parser, SceneKey("INSTANCE"), text);
        }
        if (instance && ParseInstance(text, nullptr, parser, nullptr, used > 0 ? length : -1) != 0)
            return -1;
        if (!parser.MayHoldAny(keys, kSceneLightKeys))
            continue;
        if (SceneName(parser, SceneKey("LIGHT"), text) && ParseLight(text, nullptr, parser) != 0)
            return -1;
        if (SceneName(parser, SceneKey("REFLECTIONMAPPER"), text) && ParseReflectionMapper(text, parser) != 0)
            return -1;
    }
    return 0;
}

int32_t zelkScene::ParseSceneSettings(zelkTextParser& parser)
{
    char text[kSceneNameSize];
    if (parser.GetQuoted(SceneKey("INCLUDEFILE"), text, sizeof(text)) != 0 && LoadSceneFile(text, 0) != 0)
        return -1;
    if (parser.GetQuoted(SceneKey("SEARCHPATH"), text, sizeof(text)) != 0)
        zelkFileLocator::AddSearchPath(text, 1);
    if (SceneName(parser, SceneKey("MASFILE"), text))
    {
        zelkMASFile* archive = nullptr;
        if (ZelkOpenMASFile(this, &archive, text, 1) != 0)
            return -1;
    }
    int32_t r = 0, g = 0, b = 0;
    if (parser.GetInts(SceneKey("AMBIENTCOLOR"), &r, &g, &b) != 0)
        SetAmbientColor(r, g, b);
    if (SceneName(parser, SceneKey("FOGMODE"), text))
    {
        if (std::strcmp(text, "LINEAR") == 0)
            SetFogMode(ZELK_FOG_LINEAR);
        else if (std::strcmp(text, "EXP") == 0)
            SetFogMode(ZELK_FOG_EXPONENTIAL);
        else if (std::strcmp(text, "EXP2") == 0)
            SetFogMode(ZELK_FOG_SQUARED);
    }
    if (parser.GetInts(SceneKey("FOGCOLOR"), &r, &g, &b) != 0)
        SetFogColor(r, g, b);
    // The fog distances and density are the file's own, taken without the setters' checks.
    for (auto [keyword, field] : {std::pair{SceneKey("FOGIN"), &mFogStart}, std::pair{SceneKey("FOGOUT"), &mFogEnd},
                                  std::pair{SceneKey("FOGDENSITY"), &mFogDensity}})
    {
        if (parser.GetFloats(keyword, field) != 0)
            mFlags |= ZELK_SCENE_FOG_CHANGED;
    }
    float plane[4] = {};
    if (parser.GetFloats(SceneKey("REFLECTPLANE"), &plane[0], &plane[1], &plane[2], &plane[3]) != 0)
        SetReflectPlane(plane[0], plane[1], plane[2], plane[3]);
    return 0;
}

int32_t zelkScene::ParseView(const char* name, zelkView* parent, zelkTextParser& parser)
{
    const SceneBlockDepth depth;
    if (depth.TooDeep())
    {
        ZelkSetLastError(this, -1, "Blocks nested too deeply at view %s", name);
        return -1;
    }
    zelkView* view = nullptr;
    if (CreateView(&view, name, 0) != 0 || view == nullptr)
    {
        ZelkSetLastError(this, -1, "Error creating view from scene file");
        return -1;
    }
    float position[3] = {}, orientation[3] = {};
    int32_t colour[3] = {kSceneDefaultGrey, kSceneDefaultGrey, kSceneDefaultGrey};
    float unused = 0.0f, fovDegrees = 0.0f, nearClip = 0.0f, farClip = 0.0f;
    float size[2] = {}, centre[2] = {};
    bool hasFov = false, hasClip = false, hasSize = false, hasCentre = false, clear = false;
    char text[kSceneNameSize];
    while (NextSceneBlockLine(parser))
    {
        if (SceneName(parser, SceneKey("VIEW"), text) && ParseView(text, view, parser) != 0)
            return -1;
        parser.GetFloats(SceneKey("POS"), &position[0], &position[1], &position[2]);
        hasFov |= parser.GetFloats(SceneKey("FOV"), &unused, &fovDegrees) != 0;
        parser.GetInts(SceneKey("COLOR"), &colour[0], &colour[1], &colour[2]);
        hasClip |= parser.GetFloats(SceneKey("CLIPPLANES"), &nearClip, &farClip) != 0;
        parser.GetFloats(SceneKey("ORIENT"), &orientation[0], &orientation[1], &orientation[2]);
        hasSize |= parser.GetFloats(SceneKey("SIZE"), &size[0], &size[1]) != 0;
        hasCentre |= parser.GetFloats(SceneKey("CENTER"), &centre[0], &centre[1]) != 0;
        SceneSwitch(parser, SceneKey("CLEAR"), clear);
    }
    int32_t backWidth = 0, backHeight = 0;
    if (const zelkGraphicsDevice* device = gZELK->mGDev)
    {
        backWidth = device->mBackBufferWidth;
        backHeight = device->mBackBufferHeight;
    }
    // A view without a size covers the back buffer; without a centre it stands in its middle.
    const float width = hasSize ? SceneViewExtent(size[0], backWidth) : static_cast<float>(backWidth);
    const float height = hasSize ? SceneViewExtent(size[1], backHeight) : static_cast<float>(backHeight);
    const float centreX = hasCentre ? SceneViewExtent(centre[0], backWidth) : 0.5f * static_cast<float>(backWidth);
    const float centreY =
        hasCentre ? SceneViewExtent(centre[1], backHeight) : 0.5f * static_cast<float>(backHeight);
    view->SetFlags(view->GetFlags() & ~kSceneViewClearedBits);
    view->SetViewport(centreX - width * 0.5f, centreY - height * 0.5f, width, height, 0);
    // A field of view outside 0 .. 180 degrees, or clip planes whose near one is not below the
    // far one, would give a projection without a frustum: the view keeps its own.
    if (hasFov && fovDegrees > 0.0f && fovDegrees < 180.0f)
        view->SetFieldOfView(0.0f, fovDegrees * kSceneDegreesToRadians, ZELK_VIEW_FORCE_FOV);
    if (hasClip && nearClip < farClip)
        view->SetClipPlanes(nearClip, farClip);
    view->SetClearColor((static_cast<uint32_t>(colour[0] & 0xFF) << 16) |
                        (static_cast<uint32_t>(colour[1] & 0xFF) << 8) | static_cast<uint32_t>(colour[2] & 0xFF));
    view->SetFlags(kSceneViewLoadedFlags | (clear ? ZELK_VIEW_CLEAR : 0u));
    view->SetOrientation(orientation[0], orientation[1], orientation[2]);
    view->SetPosition(position[0], position[1], position[2]);
    if (parent != nullptr)
        parent->AddChildView(view);
    return 0;
}

int32_t zelkScene::ParseInstance(const char* name, zelkInstance* parent, zelkTextParser& parser, zelkInstance** out,
                                 int32_t upperLength)
{
    if (out != nullptr)
        *out = nullptr;
    const SceneBlockDepth depth;
    if (depth.TooDeep())
    {
        ZelkSetLastError(this, -1, "Blocks nested too deeply at instance %s", name);
        return -1;
    }
    std::unique_ptr<zelkInstance> instance =
        upperLength >= 0 ? MakeLoadedInstance(name, static_cast<size_t>(upperLength)) : MakeInstance(name, 0);
    instance->mScene = this;
    const bool topLevel = parent == nullptr;
    bool dropped = false;
    char text[kSceneNameSize];
    const zelkKeywordSet& keys = SceneKeywordSet();
    while (true)
    {
        // Most of a scene is instance lines of placement, switches and tags: the loader takes
        // a run of those from the file's bytes itself, passes the parser over them at once, and
        // leaves any other line to the parser.
        const char* bytes = nullptr;
        const int32_t count = parser.PeekBytes(bytes);
        const char* next = bytes;
        const SceneQuickLines quick = ReadSceneInstanceLines(bytes, bytes + count, *instance, next);
        if (next != bytes)
            parser.PassLines(static_cast<int32_t>(next - bytes), quick == kSceneQuickBlockEnd);
        if (quick == kSceneQuickBlockEnd)
            break;
        if (!NextSceneBlockLine(parser))
            break;
        if (!parser.MayHoldAny(keys, kSceneInstanceBlockKeys))
        {
            ParseInstanceKeywords(*instance, parser);
            continue;
        }
        int32_t groups = 0;
        if (parser.GetInts(SceneKey("VISGROUPS"), &groups) != 0)
        {
            if ((static_cast<uint32_t>(groups) & ~gZELK->mLoadVisibilityMask) != 0)
            {
                SkipSceneBlock(parser);
                DiscardSceneInstance(instance);
                return 0;
            }
            instance->SetVisGroups(static_cast<uint32_t>(groups));
        }
        if (SceneName(parser, SceneKey("INSTANCE"), text) && ParseInstance(text, instance.get(), parser, nullptr) != 0)
        {
            DiscardSceneInstance(instance);
            return -1;
        }
        if (SceneName(parser, SceneKey("LIGHT"), text) && ParseLight(text, instance.get(), parser) != 0)
        {
            DiscardSceneInstance(instance);
            return -1;
        }
        if (SceneName(parser, SceneKey("PROJECTOR"), text) && ParseProjector(text, instance.get(), parser) != 0)
        {
            DiscardSceneInstance(instance);
            return -1;
        }
        if (parser.FindPair(SceneKey("MESHFILE")) != 0)
        {
            if (ParseMeshLine(*instance, topLevel, parser, dropped) != 0)
            {
                DiscardSceneInstance(instance);
                return -1;
            }
        }
        else
            ParseInstanceKeywords(*instance, parser);
    }
    if (dropped && instance->GetMeshCount() == 0)
    {
        DiscardSceneInstance(instance);
        return 0;
    }
    zelkInstance* delivered = instance.get();
    if (topLevel)
        AddInstance(std::move(instance));
    else
        parent->AttachChild(std::move(instance));
    if (out != nullptr)
        *out = delivered;
    return 0;
}

int32_t zelkScene::ParseMeshLine(zelkInstance& instance, bool topLevel, zelkTextParser& parser, bool& dropped)
{
    char text[kSceneNameSize];
    SceneName(parser, SceneKey("MESHFILE"), text);
    dropped = false;
    const std::string blockName = instance.GetName();
    if (instance.SetNameAndLoadMesh(blockName.c_str(), text, 0) != 0)
        return -1;
    zelkMesh& mesh = *instance.GetMesh(instance.GetMeshCount() - 1);
    parser.GetFloats(SceneKey("LODIN"), &mesh.mLodIn);
    parser.GetFloats(SceneKey("LODOUT"), &mesh.mLodOut);
    int32_t zBias = 0;
    if (parser.GetInts(SceneKey("ZBIAS"), &zBias) != 0)
        mesh.SetZBias(static_cast<float>(zBias));
    bool on = false;
    if (SceneSwitch(parser, SceneKey("VISIBLE"), on))
        SetSceneMeshFlag(mesh, ZELK_MESH_HIDDEN, !on);
    if (SceneSwitch(parser, SceneKey("RENDER"), on))
        SetSceneMeshFlag(mesh, ZELK_MESH_HIDDEN, !on);
    if (SceneSwitch(parser, SceneKey("DEFORMABLE"), on))
        SetSceneMeshFlag(mesh, ZELK_MESH_TO_SECTION_B, on);
    struct Target
    {
        zelkKeyword keyword;
        uint32_t meshBit;
        uint32_t instanceBit;
    };
    for (const Target& target : {Target{SceneKey("HATTARGET"), ZELK_MESH_HATTARGET, ZELK_INSTANCE_HEIGHT_TARGET},
                                 Target{SceneKey("COLLTARGET"), ZELK_MESH_COLLTARGET, ZELK_INSTANCE_COLLISION_TARGET},
                                 Target{SceneKey("SPHERETARGET"), ZELK_MESH_SPHERETARGET, ZELK_INSTANCE_SPHERE_TARGET}})
    {
        if (!SceneSwitch(parser, target.keyword, on))
            continue;
        SetSceneMeshFlag(mesh, target.meshBit, on);
        instance.SetFlagBits(target.instanceBit, on);
    }
    if (SceneSwitch(parser, SceneKey("ZBUFFER"), on))
        SetSceneMeshFlag(mesh, ZELK_MESH_NO_ZBUFFER, !on);
    char items[5][kSceneNameSize] = {};
    const bool fittingList = (mFlags & (instance.IsMoveable() ? ZELK_SCENE_MOVEABLE_SHADOWS
                                                               : ZELK_SCENE_STATIC_SHADOWS)) != 0;
    if (parser.GetKeyword(SceneKey("SHADOWCASTER"), kSceneNameSize, items[0], items[1], items[2], items[3], items[4]) > 0)
    {
        if (SceneShadowActs(items[0]) && fittingList &&
            MakeSceneShadow(*this, instance, mesh, items, SceneShadowOptions(items)) != 0)
            return -1;
        // Whatever the mode, the distance reaches a shadow the mesh has; the mesh's own
        // distances stay as the line set them.
        float lodOut = 0.0f;
        if (parser.GetFloats(SceneKey("SHADOWLODOUT"), &lodOut) != 0 && mesh.mShadowCaster != nullptr &&
            mesh.mShadowCaster->GetProjector() != nullptr)
            mesh.mShadowCaster->GetProjector()->mCullRadius = lodOut;
    }
    if (parser.GetKeyword(SceneKey("SHADOWOBJECT"), kSceneNameSize, items[0], items[1], items[2], items[3], items[4]) > 0 &&
        SceneShadowActs(items[0]))
    {
        if (fittingList)
        {
            const uint32_t options = SceneShadowOptions(items) | (mFlags & ZELK_SCENE_GHOST);
            if (MakeSceneShadow(*this, instance, mesh, items, options) != 0)
                return -1;
            SetSceneMeshFlag(mesh, ZELK_MESH_SHADOW_ONLY, true);
            zelkProjector* projector = mesh.mShadowCaster != nullptr ? mesh.mShadowCaster->GetProjector() : nullptr;
            if (projector != nullptr && mesh.mLodOut < kSceneShadowObjectFar)
                projector->mCullRadius = mesh.mLodOut;
        }
        else if (mesh.HasFlag(ZELK_MESH_COLLTARGET))
            SetSceneMeshFlag(mesh, ZELK_MESH_HIDDEN, true);
        else
            dropped = true;
    }
    if (parser.GetKeyword(SceneKey("SHADOWRECEIVER"), kSceneNameSize, items[0], items[1]) > 0 &&
        (mFlags & ZELK_SCENE_SHADOW_BITS) != 0 && std::strcmp(items[0], "TRUE") == 0)
    {
        dropped = false;
        if (std::strcmp(items[1], "TEXTURE") == 0)
            SetSceneMeshFlag(mesh, ZELK_MESH_TEXTURE_RECEIVER, true);
        if (!mesh.HasFlag(ZELK_MESH_TEXTURE_RECEIVER))
            SetSceneMeshFlag(mesh, ZELK_MESH_SHADOW_RECEIVER, true);
        const bool moveable = instance.IsMoveable();
        if (topLevel &&
            (mFlags & (moveable ? ZELK_SCENE_MOVEABLE_RECEIVERS : ZELK_SCENE_STATIC_RECEIVERS)) != 0)
            JoinShadowReceivers(&instance, moveable);
    }
    if (SceneSwitch(parser, SceneKey("REFLECT"), on))
    {
        SetSceneMeshFlag(mesh, ZELK_MESH_TO_SECTION_A, on);
        instance.SetFlagBits(ZELK_INSTANCE_REFLECTIVE, on);
        for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
        {
            zelkMeshSection& section = *mesh.GetSection(s);
            section.flags = on ? section.flags | ZELK_SECTION_FROM_MESH_A : section.flags & ~ZELK_SECTION_FROM_MESH_A;
        }
    }
    if (SceneName(parser, SceneKey("WORLD"), text))
    {
        const int32_t row = std::strcmp(text, "FAR") == 0    ? 0
                            : std::strcmp(text, "NEAR") == 0 ? 1
                            : std::strcmp(text, "NORMAL") == 0 ? 2
                                                               : -1;
        for (int32_t s = 0; row >= 0 && s < mesh.GetSectionCount(); ++s)
        {
            zelkMeshSection& section = *mesh.GetSection(s);
            if (section.renderClass >= 0 && section.renderClass < kSceneRenderPasses)
                section.renderClass = kSceneWorldPasses[row][section.renderClass];
            else
            {
                ZelkSetLastError(this, -2, "Invalid rendering pass %d in mesh %s", section.renderClass,
                                 mesh.GetName());
                ZelkReportLastError(this);
            }
        }
    }
    if (dropped)
        instance.RemoveMesh(&mesh);
    return 0;
}

void zelkScene::ParseInstanceKeywords(zelkInstance& instance, zelkTextParser& parser)
{
    const zelkKeywordSet& keys = SceneKeywordSet();
    SceneInstanceSettings settings;
    const auto given = [&settings](SceneInstanceSetting setting, bool present)
    {
        settings.given |= present ? 1u << setting : 0u;
    };
    if (parser.MayHoldAny(keys, kScenePlacementKeys))
    {
        float* const p = settings.position;
        float* const a = settings.angles;
        given(kSceneSetPosition, parser.GetFloats(SceneKey("POS"), &p[0], &p[1], &p[2]) != 0);
        given(kSceneSetOrientation, parser.GetFloats(SceneKey("ORIENT"), &a[0], &a[1], &a[2]) != 0);
    }
    if (parser.MayHoldAny(keys, kSceneInstanceSwitchKeys))
    {
        bool* const on = settings.switches;
        given(kSceneSetMoveable, SceneSwitch(parser, SceneKey("MOVEABLE"), on[kSceneSetMoveable - kSceneSetMoveable]));
        given(kSceneSetStamp, SceneSwitch(parser, SceneKey("STAMP"), on[kSceneSetStamp - kSceneSetMoveable]));
        given(kSceneSetBillboard, SceneSwitch(parser, SceneKey("BILLBOARD"), on[kSceneSetBillboard - kSceneSetMoveable]));
        given(kSceneSetRender, SceneSwitch(parser, SceneKey("RENDER"), on[kSceneSetRender - kSceneSetMoveable]));
    }
    const bool tagged = parser.MayHoldAny(keys, kSceneInstanceTagKeys);
    if (tagged)
    {
        given(kSceneSetTagA, parser.GetInts(SceneKey("SPECIAL1"), &settings.tags[0]) != 0);
        given(kSceneSetTagB, parser.GetInts(SceneKey("SPECIAL2"), &settings.tags[1]) != 0);
    }
    ApplySceneInstanceSettings(instance, settings);
    if (!tagged)
        return;
    char actor[kSceneNameSize];
    char response[kSceneNameSize];
    // An actor or response the game has not registered is reported; the load goes on.
    if (SceneName(parser, SceneKey("ACTOR"), actor) && SetInstanceActor(&instance, actor) != 0)
        ZelkReportLastError(this);
    if (parser.GetKeyword(SceneKey("RESPONSE"), kSceneNameSize, actor, response) >= 2 &&
        AddInstanceResponse(&instance, actor, response) != 0)
        ZelkReportLastError(this);
}

int32_t zelkScene::ParseLight(const char* name, zelkInstance* instance, zelkTextParser& parser)
{
    int32_t type = 0;
    float position[3] = {}, direction[3] = {}, planes[6][4] = {};
    int32_t colour[3] = {};
    float unused = 0.0f, range = kSceneDefaultLightRange, hotspot = 0.0f, intensity = 1.0f;
    bool active = true, castShadow = false, moveable = false, value = false;
    char text[kSceneNameSize];
    while (NextSceneBlockLine(parser))
    {
        if (SceneName(parser, SceneKey("TYPE"), text))
        {
            struct LightType
            {
                const char* name;
                int32_t type;
            };
            for (const LightType& t : {LightType{"DIRECTIONAL", ZELK_LIGHT_DIRECTIONAL}, LightType{"OMNI", ZELK_LIGHT_OMNI},
                                       LightType{"VOLUME", ZELK_LIGHT_VOLUME}, LightType{"SPOT", ZELK_LIGHT_SPOT}})
            {
                if (std::strcmp(text, t.name) == 0)
                    type = t.type;
            }
        }
        parser.GetFloats(SceneKey("POS"), &position[0], &position[1], &position[2]);
        parser.GetFloats(SceneKey("DIR"), &direction[0], &direction[1], &direction[2]);
        parser.GetInts(SceneKey("COLOR"), &colour[0], &colour[1], &colour[2]);
        parser.GetFloats(SceneKey("RANGE"), &unused, &range);
        parser.GetFloats(SceneKey("HOTSPOT"), &hotspot);
        parser.GetFloats(SceneKey("INTENSITY"), &intensity);
        // ACTIVE and CASTSHADOW take TRUE and FALSE; other values leave them.
        if (SceneName(parser, SceneKey("ACTIVE"), text) && (std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "FALSE") == 0))
            active = text[0] == 'T';
        if (SceneName(parser, SceneKey("CASTSHADOW"), text) &&
            (std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "FALSE") == 0))
            castShadow = text[0] == 'T';
        if (SceneSwitch(parser, SceneKey("MOVEABLE"), value))
            moveable = value;
        for (int32_t p = 0; p < 6; ++p)
        {
            constexpr zelkKeyword kPlanes[6] = {SceneKey("PLANE0"), SceneKey("PLANE1"), SceneKey("PLANE2"),
                                                SceneKey("PLANE3"), SceneKey("PLANE4"), SceneKey("PLANE5")};
            parser.GetFloats(kPlanes[p], &planes[p][0], &planes[p][1], &planes[p][2], &planes[p][3]);
        }
    }
    // A light of no known type would belong to no light list: it is reported and left out.
    if (type == 0)
    {
        ZelkSetLastError(this, -2, "Light %s has no known type and is left out", name);
        ZelkReportLastError(this);
        return 0;
    }
    zelkLight* light = nullptr;
    if (CreateLight(&light, name, type, 0) != 0 || light == nullptr)
        return -1;
    switch (type)
    {
    case ZELK_LIGHT_DIRECTIONAL:
        light->SetDirection(direction[0], direction[1], direction[2]);
        light->SetShadow(1);
        break;
    case ZELK_LIGHT_OMNI:
        light->SetPosition(position[0], position[1], position[2]);
        light->SetRange(range);
        break;
    case ZELK_LIGHT_VOLUME:
        light->SetPosition(position[0], position[1], position[2]);
        light->SetShadow(castShadow ? 1 : 0);
        for (int32_t p = 0; p < 6; ++p)
            light->SetPlane(p, planes[p][0], planes[p][1], planes[p][2], planes[p][3]);
        break;
    default:
        light->SetPosition(position[0], position[1], position[2]);
        light->SetDirection(direction[0], direction[1], direction[2]);
        light->SetRange(range);
        light->SetCone(hotspot * kSceneDegreesToRadians);
        break;
    }
    light->SetColor(2, colour[0], colour[1], colour[2]);
    for (int32_t set = 1; set <= ZELK_LIGHT_COLOUR_SETS; ++set)
        light->SetIntensity(set, intensity);
    if (moveable)
        light->SetFlags(light->GetFlags() | ZELK_LIGHT_MOVEABLE);
    light->SetActive(active ? 1 : 0);
    if (instance != nullptr)
        light->Attach(instance);
    return 0;
}

int32_t zelkScene::ParseProjector(const char* name, zelkInstance* instance, zelkTextParser& parser)
{
    Vector3 position{0.0f, 0.0f, 0.0f}, direction{0.0f, 0.0f, 0.0f};
    float radius = 1.0f, offset = kSceneProjectorOffset, lodOut = kSceneProjectorFar;
    int32_t frames = 1, source = kSceneBlendOne, destination = kSceneBlendZero;
    uint32_t flags = 0, receiverMask = kSceneProjectorLightMask;
    bool active = true, moveable = false, value = false;
    char texture[kSceneNameSize] = {};
    char text[kSceneNameSize];
    char items[2][kSceneNameSize];
    while (NextSceneBlockLine(parser))
    {
        parser.GetFloats(SceneKey("POS"), &position.x, &position.y, &position.z);
        parser.GetFloats(SceneKey("DIR"), &direction.x, &direction.y, &direction.z);
        parser.GetFloats(SceneKey("RADIUS"), &radius);
        parser.GetFloats(SceneKey("OFFSET"), &offset);
        parser.GetFloats(SceneKey("LODOUT"), &lodOut);
        if (SceneName(parser, SceneKey("FILTER"), text))
            receiverMask = std::strcmp(text, "SHADOW") == 0 ? kSceneProjectorShadowMask : kSceneProjectorLightMask;
        if (parser.GetKeyword(SceneKey("BLEND"), kSceneNameSize, items[0], items[1]) >= 2)
        {
            source = SceneBlendFactor(items[0], kSceneBlendOne);
            destination = SceneBlendFactor(items[1], kSceneBlendZero);
        }
        if (SceneName(parser, SceneKey("TEXMAP"), text))
            std::memcpy(texture, text, sizeof(texture));
        parser.GetInts(SceneKey("FRAMES"), &frames);
        if (SceneName(parser, SceneKey("ANIMTYPE"), text))
        {
            for (const char* kind : {"CYCLE", "ONESHOT", "PENDULUM", "TRANSIENT", "RANDOM", "MANUAL", "VIDEO"})
            {
                if (std::strcmp(text, kind) == 0)
                    flags |= kSceneProjectorAnimated;
            }
        }
        if (SceneSwitch(parser, SceneKey("DYN"), value) && value)
            flags |= kSceneProjectorDynamic;
        if (SceneName(parser, SceneKey("ACTIVE"), text) && (std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "FALSE") == 0))
            active = text[0] == 'T';
        if (SceneSwitch(parser, SceneKey("MOVEABLE"), value))
            moveable = value;
    }
    if (source != kSceneBlendOne || destination != kSceneBlendZero)
        flags |= ZELK_PROJECTOR_SECOND_LIST;
    zelkProjector* projector = nullptr;
    if (CreateProjector(name, position, direction, radius, offset, texture, frames, &projector, flags) != 0 ||
        projector == nullptr)
        return -1;
    projector->mSettings[0] = source;
    projector->mSettings[1] = destination;
    projector->mCullRadius = lodOut;
    if (active)
        projector->Enable();
    else
        projector->Disable();
    if (moveable)
        projector->SetFlags(projector->GetFlags() | ZELK_PROJECTOR_MOVEABLE);
    projector->mReceiverMask = receiverMask;
    projector->SetParent(instance);
    return 0;
}

int32_t zelkScene::ParseReflectionMapper(const char* name, zelkTextParser& parser)
{
    // Lines before TYPE have no mapper to act on and are passed over.
    zelkReflectionMapper* mapper = nullptr;
    char text[kSceneNameSize];
    while (NextSceneBlockLine(parser))
    {
        if (SceneName(parser, SceneKey("TYPE"), text))
        {
            const int32_t type = std::strcmp(text, "SPHERICAL") == 0 ? ZELK_MAPPER_SPHERICAL : ZELK_MAPPER_CUBIC;
            if (CreateReflectionMapper(name, type, false, nullptr, &mapper) != 0 || mapper == nullptr)
            {
                ZelkSetLastError(this, -1, "Error creating reflection mapper %s", name);
                return -1;
            }
        }
        if (mapper == nullptr)
            continue;
        parser.GetInts(SceneKey("TEXTURESIZE"), &mapper->mTextureSize);
        parser.GetFloats(SceneKey("UPDATERATE"), &mapper->mUpdateRate);
        parser.GetFloats(SceneKey("STATICSWITCH"), &mapper->mSwitchDistance);
        if (SceneName(parser, SceneKey("TRACKINGINS"), text))
            mapper->SetTrackedInstance(FindInstance(text, nullptr));
        if (SceneName(parser, SceneKey("REFLECTOR"), text) && mapper->AddReflector(text, this) != 0)
            return -1;
    }
    return 0;
}

int32_t ZelkCreateSceneFromFile(zelkScene** out, const char* fileName, uint32_t loadFlags)
{
    if (out != nullptr)
        *out = nullptr;
    zelkScene* scene = nullptr;
    ZelkCreateScene(&scene);
    scene->SetFlags(scene->GetFlags() | loadFlags);
    if (scene->LoadSceneFile(fileName, loadFlags) != 0)
    {
        // A scene that failed to load is freed, not left behind unregistered.
        char text[ZELK_LAST_ERROR_SIZE];
        int32_t code = 0;
        ZelkGetLastError(nullptr, &code, text);
        ZelkDestroyScene(scene);
        ZelkSetLastError(nullptr, code, "%s", text);
        return -1;
    }
    if (out != nullptr)
        *out = scene;
    return 0;
}
