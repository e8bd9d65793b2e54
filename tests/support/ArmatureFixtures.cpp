/*
 * Builds one small two-armature animation model in memory and writes it out as JSON, as a binary
 * container and as XML. The binary form is made from the JSON text: it is parsed into a
 * MarmotValue tree, which Encoder then packs, so the order and types of the JSON members decide
 * the binary layout. The XML form is written straight from the model with conventions of its own:
 * flipped y, angles in degrees, pivots in pixels, and child frames already combined with their
 * parent's. Helpers at the end of the encoder section locate and overwrite fields inside encoded
 * bytes. No state survives between calls, since the model is rebuilt each time and each encoding
 * gets a fresh Encoder.
 */
#include "ArmatureFixtures.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "rapidjson/document.h"

namespace marmot {
namespace test {

// ---- Binary container encoder ----

namespace {

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Copies the tree recursively and reduces each scalar to its text, because the encoder stores
// scalars as strings. Members keep their JSON order, which matters later: a member is identified
// in the binary by its position.
MarmotValue fromJson(const rapidjson::Value& value)
{
    MarmotValue out;
    if (value.IsNull()) {
        out.type = MarmotValue::Null;
    } else if (value.IsBool()) {
        out.type = value.GetBool() ? MarmotValue::True : MarmotValue::False;
        out.text = value.GetBool() ? "1" : "0";
    } else if (value.IsObject()) {
        out.type = MarmotValue::Object;
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            out.members.emplace_back(it->name.GetString(), fromJson(it->value));
        }
    } else if (value.IsArray()) {
        out.type = MarmotValue::Array;
        for (const auto& element : value.GetArray()) out.elements.push_back(fromJson(element));
    } else if (value.IsString()) {
        out.type = MarmotValue::String;
        // Integers that fit 64 signed bits keep their exact digits in the next branch; what
        // remains after it goes through double.
        out.text = value.GetString();
    } else if (value.IsInt64()) {
        out.type = MarmotValue::Number;
        out.text = std::to_string(value.GetInt64());
    } else {
        out.type = MarmotValue::Number;
        out.text = number(value.GetDouble());
    }
    return out;
}

// Little-endian whatever the host order: 258 is appended as the bytes 02 01 00 00.
void appendU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void appendI16(std::string& out, int16_t value)
{
    // The shift is done on the unsigned pattern, so -1 comes out as ff ff without relying on how a
    // negative value shifts.
    const uint16_t bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<char>(bits & 0xff));
    out.push_back(static_cast<char>(bits >> 8));
}

// Turns a value tree into the container: descriptors, their members, 16-byte node records and a
// string table, behind an 88-byte header. Filling runs first and collects nodes, descriptors and
// strings in the members; serialising follows once they are complete. The members are not cleared,
// so one instance serves one encode call.
class Encoder {
public:
    std::string encode(const MarmotValue& root, bool compress)
    {
        if (root.type != MarmotValue::Object) throw std::runtime_error("the root must be an object");
        // Puts the empty string at offset 0 of the string table, so a record whose value is still
        // the default 0 reads as empty text.
        text("");
        // Record 0 is the root and has to exist before fillObject writes to it and appends its
        // children behind it.
        m_nodes.resize(1);
        fillObject(0, root);

        std::string objects, attribs;
        for (const Desc& desc : m_descs) {
            appendU32(objects, 0);
            appendU32(objects, desc.name);
            // Where this descriptor's members begin, taken before they are appended. The number of
            // members is not stored here; it is the count in the object's node record.
            appendU32(objects, static_cast<uint32_t>(attribs.size()));
            for (const auto& member : desc.members) {
                // The type is written as a letter counted from 'N', so the numeric values of the
                // MarmotValue types are part of the binary format and renumbering them changes the
                // output.
                attribs.push_back(static_cast<char>('N' + member.second));
                attribs.append(3, '\0');
                appendU32(attribs, member.first);
            }
        }
        std::string nodes;
        for (const Record& r : m_nodes) {
            appendI16(nodes, r.objectIndex);
            appendI16(nodes, r.attribIndex);
            // One byte, followed by three zero bytes that bring the record to 16, the size
            // byteOffset assumes: 2 + 2 + 1 + 3 + 4 + 4.
            nodes.push_back(static_cast<char>(r.count));
            nodes.append(3, '\0');
            appendU32(nodes, r.value);
            appendU32(nodes, r.child);
        }
        // The offsets count from the start of the uncompressed body. For {"a":1} there are 12
        // bytes of descriptors, 8 of members, 32 for two nodes and 13 of strings (empty, Object0,
        // a, 1), giving offsets 12, 20 and 52 and a body size of 65.
        std::string body = objects + attribs + nodes + m_strings;
        const uint32_t attribOffset = static_cast<uint32_t>(objects.size());
        const uint32_t nodeOffset = attribOffset + static_cast<uint32_t>(attribs.size());
        const uint32_t stringOffset = nodeOffset + static_cast<uint32_t>(nodes.size());

        std::string stored = body;
        // Stays 0 when the body is stored plain, which is how the header tells the two forms
        // apart.
        uint32_t compressedSize = 0;
        if (compress) {
            // Goes in as the worst-case buffer size and comes back from compress2 as the size
            // really used, hence the resize afterwards.
            uLongf length = compressBound(body.size());
            std::string packed(length, '\0');
            if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &length, reinterpret_cast<const Bytef*>(body.data()),
                          body.size(), 9) != Z_OK) {
                throw std::runtime_error("zlib refused the body");
            }
            packed.resize(length);
            stored = packed;
            compressedSize = static_cast<uint32_t>(length);
        }
        // 64 zero bytes, then six 32-bit fields, so the stored body starts at byte 88.
        // readMarmotLayout relies on these positions and must change along with them.
        std::string out(64, '\0');
        appendU32(out, static_cast<uint32_t>(body.size()));
        appendU32(out, compressedSize);
        appendU32(out, 0);
        appendU32(out, attribOffset);
        appendU32(out, nodeOffset);
        appendU32(out, stringOffset);
        return out + stored;
    }

private:
    // The ordered member list shared by all objects with the same names and types; name and the
    // first of each pair are string table offsets.
    struct Desc {
        uint32_t name;
        std::vector<std::pair<uint32_t, int>> members;  // name text, type
    };
    // One 16-byte node. For a member, objectIndex and attribIndex name the parent's descriptor and
    // the place in it. count holds the number of children of a container, but the type of a scalar
    // that sits in an array. value is a string offset; child is a byte offset into the node
    // section for containers.
    struct Record {
        int16_t objectIndex = -1;
        int16_t attribIndex = -1;
        int count = 0;
        uint32_t value = 0;
        uint32_t child = 0;
    };

    // Interns a string and returns its byte offset. Equal strings share one zero-terminated entry,
    // so repeated names and values cost nothing extra.
    uint32_t text(const std::string& s)
    {
        auto it = m_texts.find(s);
        if (it != m_texts.end()) return it->second;
        const uint32_t at = static_cast<uint32_t>(m_strings.size());
        m_strings += s;
        m_strings.push_back('\0');
        m_texts.emplace(s, at);
        return at;
    }

    int16_t descriptorFor(const MarmotValue& object)
    {
        // The key is the ordered list of names and types, not values. Two objects with the same
        // members in another order get separate descriptors, and so do objects that differ only in
        // a true or false, since those are distinct types.
        std::vector<std::pair<std::string, int>> key;
        for (const auto& member : object.members) key.emplace_back(member.first, member.second.type);
        auto it = m_descIndex.find(key);
        if (it != m_descIndex.end()) return it->second;
        Desc desc;
        // Named by its index, Object0 for the first, taken before the push so that it matches the
        // index returned.
        desc.name = text("Object" + std::to_string(m_descs.size()));
        for (const auto& member : key) desc.members.emplace_back(text(member.first), member.second);
        m_descs.push_back(desc);
        const int16_t index = static_cast<int16_t>(m_descs.size() - 1);
        m_descIndex.emplace(key, index);
        return index;
    }

    // Reserves count consecutive records; returns the first index.
    size_t block(size_t count)
    {
        // The count is written as a single byte, so a larger container is refused here instead of
        // wrapping round.
        if (count > 255) throw std::runtime_error("a node holds at most 255 children");
        const size_t first = m_nodes.size();
        // May move the vector's storage, so references to records do not survive a call; callers
        // hold indices and look the record up again.
        m_nodes.resize(first + count);
        return first;
    }

    static uint32_t byteOffset(size_t index) { return static_cast<uint32_t>(index * 16); }

    // Fills record at and its whole subtree. All member records are reserved before any of them is
    // filled, which keeps siblings consecutive; a nested container's children land after the
    // block. One offset and a count are therefore enough to find the children.
    void fillObject(size_t at, const MarmotValue& object)
    {
        const int16_t desc = descriptorFor(object);
        const size_t first = block(object.members.size());
        m_nodes[at].objectIndex = desc;
        m_nodes[at].attribIndex = -1;
        m_nodes[at].count = static_cast<int>(object.members.size());
        m_nodes[at].value = text("");
        m_nodes[at].child = byteOffset(first);
        for (size_t i = 0; i < object.members.size(); ++i) {
            const MarmotValue& value = object.members[i].second;
            // Valid only until fillValue below, which may grow m_nodes; both indices must be set
            // before that call.
            Record& r = m_nodes[first + i];
            r.objectIndex = desc;
            r.attribIndex = static_cast<int16_t>(i);
            fillValue(first + i, value);
        }
    }

    // A member's value: scalars keep their text, containers get their children.
    void fillValue(size_t at, const MarmotValue& value)
    {
        if (value.type == MarmotValue::Object) {
            // fillObject marks the record as a free-standing object with its own descriptor and
            // -1. As a member it must go on naming its parent's descriptor and its place there, so
            // both are saved as copies and put back. The nested object's descriptor stays
            // reachable through its children's objectIndex.
            const int16_t objectIndex = m_nodes[at].objectIndex;
            const int16_t attribIndex = m_nodes[at].attribIndex;
            fillObject(at, value);
            m_nodes[at].objectIndex = objectIndex;
            m_nodes[at].attribIndex = attribIndex;
        } else if (value.type == MarmotValue::Array) {
            fillArrayChildren(at, value);
        } else {
            m_nodes[at].value = text(value.text);
            m_nodes[at].count = 0;
        }
    }

    // Leaves the indices of record at alone, so an array that is a member keeps its link to the
    // parent's descriptor. An empty array gets count 0 and an offset to where the next record
    // would go.
    void fillArrayChildren(size_t at, const MarmotValue& array)
    {
        const size_t first = block(array.elements.size());
        m_nodes[at].count = static_cast<int>(array.elements.size());
        m_nodes[at].value = text("");
        m_nodes[at].child = byteOffset(first);
        for (size_t i = 0; i < array.elements.size(); ++i) {
            const MarmotValue& element = array.elements[i];
            if (element.type == MarmotValue::Object) {
                fillObject(first + i, element);
            } else if (element.type == MarmotValue::Array) {
                m_nodes[first + i].objectIndex = -1;
                m_nodes[first + i].attribIndex = -1;
                fillArrayChildren(first + i, element);
            } else {
                Record& r = m_nodes[first + i];
                r.objectIndex = -1;
                r.attribIndex = 0;
                // An array element has no descriptor entry to give its type, so the type travels
                // in count, which a scalar does not need.
                r.count = element.type;
                r.value = text(element.text);
                r.child = text("");
            }
        }
    }

    std::vector<Record> m_nodes;
    std::vector<Desc> m_descs;
    std::map<std::vector<std::pair<std::string, int>>, int16_t> m_descIndex;
    std::string m_strings;
    std::map<std::string, uint32_t> m_texts;
};

// Reads little-endian and yields 0 when fewer than four bytes remain, so a truncated file gives a
// layout of zeros. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// into the higher bits.
uint32_t getU32(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size()) return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

// Throws on malformed JSON, so a broken fixture stops here and not in the encoder.
MarmotValue marmotValueFromJson(const std::string& jsonText)
{
    rapidjson::Document document;
    document.Parse(jsonText.c_str(), jsonText.size());
    if (document.HasParseError()) throw std::runtime_error("fixture JSON does not parse");
    return fromJson(document);
}

std::string encodeMarmotBinary(const MarmotValue& root, bool compress) { return Encoder().encode(root, compress); }

// Reads the header fields that encode wrote from byte 64 on; byte 72 is skipped because it holds a
// constant zero there. The offsets are relative to the body, so add 88 for a position in an
// uncompressed file. In a compressed one they apply after inflating.
MarmotBinaryLayout readMarmotLayout(const std::string& bytes)
{
    MarmotBinaryLayout layout;
    layout.bodySize = getU32(bytes, 64);
    layout.compressedSize = getU32(bytes, 68);
    layout.attribOffset = getU32(bytes, 76);
    layout.nodeOffset = getU32(bytes, 80);
    layout.stringOffset = getU32(bytes, 84);
    return layout;
}

// Overwrites in place and never grows the string: at + 4 must not exceed its size.
void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Same in-place rule for two bytes: at + 2 must not exceed the size.
void putI16(std::string& bytes, size_t at, int16_t value)
{
    const uint16_t bits = static_cast<uint16_t>(value);
    bytes[at] = static_cast<char>(bits & 0xff);
    bytes[at + 1] = static_cast<char>(bits >> 8);
}

// ---- The model ----

namespace {

// Angles are in radians. A pure rotation has kX equal to -kY, as in every pose of this model; the
// defaults are the identity.
struct Pose {
    double x = 0, y = 0, kX = 0, kY = 0, cX = 1, cY = 1;
};

// Start times are not stored: a frame begins at the sum of the dr of the frames before it, and
// both writers keep that running sum.
struct Frame {
    int dr = 1;
    Pose pose;
    int z = 0;
    int dI = 0;
    int twE = 0;
    std::string evt;
    bool tween = true;
    bool additive = false;
    int color[4] = {255, 255, 255, 255};  // a, r, g, b
};

struct Timeline {
    std::string bone;
    double dl = 0;
    std::vector<Frame> frames;
};

// In the model below, the frames of each timeline add up to the movement's dr, for example 10 + 10
// = 20 for idle. Keep that when editing frames.
struct Movement {
    std::string name;
    int dr = 0, to = 0, drTW = 0, twE = 0;
    bool lp = true;
    std::vector<Timeline> timelines;
};

// Type 0 is an image with a skin pose; type 1 refers to another armature by name, and its skin is
// not written.
struct Display {
    std::string name;
    int type = 0;
    Pose skin;
};

struct Bone {
    std::string name, parent;
    Pose rest;
    int z = 0;
    std::vector<Display> displays;
};

struct Armature {
    std::string name;
    std::vector<Bone> bones;
    std::vector<Movement> movements;
};

// pX and pY are fractions of the size. The JSON keeps them so; the XML turns them into pixels.
struct Texture {
    std::string name;
    double width = 0, height = 0, pX = 0.5, pY = 0.5;
    // Contour vertices in record order (the JSON export stores them reversed).
    std::vector<std::vector<std::pair<double, double>>> contours;
};

// Sets only what most frames vary; heroModel changes twE, z, colour, tween and additive afterwards
// on the stored frame.
Frame frame(int dr, Pose pose, int dI = 0, const std::string& evt = "")
{
    Frame f;
    f.dr = dr;
    f.pose = pose;
    f.dI = dI;
    f.evt = evt;
    return f;
}

Pose pose(double x, double y, double kX, double kY, double cX = 1, double cY = 1)
{
    Pose p;
    p.x = x;
    p.y = y;
    p.kX = kX;
    p.kY = kY;
    p.cX = cX;
    p.cY = cY;
    return p;
}

std::vector<Armature> heroModel()
{
    Armature hero;
    hero.name = "hero";
    Bone body;
    body.name = "body";
    body.rest = pose(10, 20, 0.1, -0.1);
    body.z = 0;
    body.displays.push_back({"hero_body_a.png", 0, pose(1, 2, 0, 0, 1, 1)});
    body.displays.push_back({"hero_body_b.png", 0, pose(-1, 3, 0.2, -0.2, 0.5, 0.5)});
    Bone arm;
    arm.name = "arm";
    arm.parent = "body";
    arm.rest = pose(4, 5, 0, 0);
    arm.z = 1;
    // Names the second armature returned below, so the model includes one armature nested in
    // another.
    arm.displays.push_back({"weapon", 1, Pose()});
    hero.bones = {body, arm};

    Movement idle;
    idle.name = "idle";
    idle.dr = 20;
    idle.to = 4;
    idle.drTW = 20;
    idle.lp = true;
    idle.twE = 0;
    Timeline idleBody{"body", 0, {}};
    idleBody.frames.push_back(frame(10, pose(0, 0, 0, 0), 0, "step"));
    idleBody.frames.push_back(frame(10, pose(5, -3, 0.3, -0.3), 1));
    idleBody.frames[1].twE = 4;
    idleBody.frames[1].z = 2;
    idleBody.frames[0].color[0] = 200;
    idleBody.frames[0].color[1] = 100;
    // The only non-zero dl in the model, which exercises the special case in the XML writer.
    Timeline idleArm{"arm", 0.5, {}};
    idleArm.frames.push_back(frame(10, pose(3, 4, 0.1, -0.1, 1.5, 1)));
    idleArm.frames.push_back(frame(10, pose(2, 1, -0.2, 0.2), 0, "hit"));
    idleArm.frames[1].additive = true;
    idle.timelines = {idleBody, idleArm};

    Movement attack;
    attack.name = "attack";
    attack.dr = 10;
    attack.to = 2;
    attack.drTW = 10;
    attack.lp = false;
    attack.twE = 5;
    Timeline attackBody{"body", 0, {}};
    attackBody.frames.push_back(frame(5, pose(0, 0, 0, 0)));
    attackBody.frames.push_back(frame(5, pose(8, 0, -0.5, 0.5), 0, "strike"));
    attackBody.frames[1].tween = false;
    Timeline attackArm{"arm", 0, {}};
    attackArm.frames.push_back(frame(10, pose(1, 1, 0.4, -0.4), -1));
    attack.timelines = {attackBody, attackArm};
    hero.movements = {idle, attack};

    Armature weapon;
    weapon.name = "weapon";
    Bone blade;
    blade.name = "blade";
    blade.displays.push_back({"weapon_blade.png", 0, pose(0, 6, 0, 0)});
    weapon.bones = {blade};
    Movement swing;
    swing.name = "swing";
    swing.dr = 8;
    swing.drTW = 8;
    Timeline swingBlade{"blade", 0, {}};
    swingBlade.frames.push_back(frame(4, pose(0, 0, 0, 0)));
    swingBlade.frames.push_back(frame(4, pose(0, 2, 1.0, -1.0), 0, "whoosh"));
    swing.timelines = {swingBlade};
    weapon.movements = {swing};
    return {hero, weapon};
}

std::vector<Texture> heroTextures()
{
    Texture a{"hero_body_a", 64, 32, 0.25, 0.75, {{{0, 0}, {10, 0}, {10, -5}}}};
    Texture b{"hero_body_b", 64, 32, 0.5, 0.5, {}};
    // Two contours of different lengths and no symmetry, so a wrong vertex order or a mixed-up
    // contour shows in the result.
    Texture c{"weapon_blade", 16, 48, 0.5, 0.1, {{{1, 2}, {3, 4}}, {{-1, -1}, {0, 5}, {2, 2}}}};
    return {a, b, c};
}

// Nothing is escaped, so names and sheet paths must be free of quotes, backslashes and control
// characters.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string colorJson(const int color[4])
{
    return "{\"a\":" + std::to_string(color[0]) + ",\"r\":" + std::to_string(color[1]) +
           ",\"g\":" + std::to_string(color[2]) + ",\"b\":" + std::to_string(color[3]) + "}";
}

// Writes no braces, so that callers can put the fields among others of the same object.
std::string poseJson(const Pose& p)
{
    return "\"x\":" + number(p.x) + ",\"y\":" + number(p.y) + ",\"kX\":" + number(p.kX) + ",\"kY\":" + number(p.kY) +
           ",\"cX\":" + number(p.cX) + ",\"cY\":" + number(p.cY);
}

}  // namespace

std::string heroExportJson(const HeroExportOptions& options)
{
    const std::vector<Armature> model = heroModel();
    // Applied to the x and y of bones, skins and frames only; angles, texture sizes and contours
    // stay as they are. With a contentScale of 2 the body's rest x of 10 is written as 5. The
    // scale must not be zero.
    const double scale = 1.0 / options.contentScale;  // files hold positions before the content scale
    std::ostringstream out;
    out << "{\"content_scale\":" << number(options.contentScale) << ",\"armature_data\":[";
    for (size_t ai = 0; ai < model.size(); ++ai) {
        const Armature& armature = model[ai];
        // The first member is never read; version, name and bones sit at places 2 to 4.
        out << (ai ? "," : "") << "{\"strVersion\":\"" << number(options.version) << "\",\"version\":"
            << number(options.version) << ",\"name\":" << quoted(armature.name) << ",\"bone_data\":[";
        for (size_t bi = 0; bi < armature.bones.size(); ++bi) {
            const Bone& bone = armature.bones[bi];
            Pose rest = bone.rest;
            rest.x *= scale;
            rest.y *= scale;
            out << (bi ? "," : "") << "{\"name\":" << quoted(bone.name) << ",\"parent\":" << quoted(bone.parent)
                << "," << poseJson(rest) << ",\"z\":" << bone.z;
            if (options.withColor) out << ",\"color\":{\"a\":255,\"r\":128,\"g\":64,\"b\":32}";
            out << ",\"display_data\":[";
            for (size_t di = 0; di < bone.displays.size(); ++di) {
                const Display& display = bone.displays[di];
                out << (di ? "," : "") << "{\"name\":" << quoted(display.name)
                    << ",\"displayType\":" << display.type;
                if (display.type == 0) {
                    Pose skin = display.skin;
                    skin.x *= scale;
                    skin.y *= scale;
                    out << ",\"skin_data\":[{" << poseJson(skin) << "}]";
                }
                out << "}";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "],\"animation_data\":[";
    for (size_t ai = 0; ai < model.size(); ++ai) {
        const Armature& armature = model[ai];
        out << (ai ? "," : "") << "{\"name\":" << quoted(armature.name) << ",\"mov_data\":[";
        for (size_t mi = 0; mi < armature.movements.size(); ++mi) {
            const Movement& m = armature.movements[mi];
            out << (mi ? "," : "") << "{\"name\":" << quoted(m.name) << ",\"dr\":" << m.dr << ",\"to\":" << m.to
                << ",\"drTW\":" << m.drTW << ",\"lp\":" << (m.lp ? "true" : "false") << ",\"twE\":" << m.twE
                << ",\"sc\":1,\"mov_bone_data\":[";
            for (size_t ti = 0; ti < m.timelines.size(); ++ti) {
                const Timeline& t = m.timelines[ti];
                out << (ti ? "," : "") << "{\"name\":" << quoted(t.bone) << ",\"dl\":" << number(t.dl)
                    << ",\"frame_data\":[";
                // Running start time, written as fi: 0 and 10 for the two body frames of idle.
                int start = 0;
                for (size_t fi = 0; fi < t.frames.size(); ++fi) {
                    const Frame& f = t.frames[fi];
                    Pose p = f.pose;
                    p.x *= scale;
                    p.y *= scale;
                    out << (fi ? "," : "") << "{" << poseJson(p) << ",\"z\":" << f.z << ",\"dI\":" << f.dI
                        << ",\"twE\":" << f.twE << ",\"fi\":" << start << ",\"dr\":" << f.dr
                        << ",\"tweenFrame\":" << (f.tween ? "true" : "false");
                    // Optional members alter the member list, so in the binary a frame with an
                    // event uses another descriptor than one without.
                    if (f.additive) out << ",\"bd_src\":770,\"bd_dst\":1";
                    if (!f.evt.empty()) out << ",\"evt\":" << quoted(f.evt);
                    if (options.withColor) out << ",\"color\":" << colorJson(f.color);
                    // Just the first frame of the first timeline of idle gets the parameters,
                    // which leaves the others to show the case without them.
                    if (options.withEasingParams && ai == 0 && mi == 0 && ti == 0 && fi == 0) {
                        out << ",\"twEP\":[0,0,0.25,0.1,0.75,0.9,1,1]";
                    }
                    out << "}";
                    start += f.dr;
                }
                out << "]}";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "],\"texture_data\":[";
    const std::vector<Texture> textures = heroTextures();
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture& t = textures[i];
        out << (i ? "," : "") << "{\"name\":" << quoted(t.name) << ",\"width\":" << number(t.width)
            << ",\"height\":" << number(t.height) << ",\"pX\":" << number(t.pX) << ",\"pY\":" << number(t.pY)
            << ",\"contour_data\":[";
        for (size_t c = 0; c < t.contours.size(); ++c) {
            out << (c ? "," : "") << "{\"vertex\":[";
            const auto& vertices = t.contours[c];
            for (size_t v = 0; v < vertices.size(); ++v) {
                // Walks backwards: (0,0), (10,0), (10,-5) is written as (10,-5), (10,0), (0,0).
                const auto& vertex = vertices[vertices.size() - 1 - v];
                out << (v ? "," : "") << "{\"x\":" << number(vertex.first) << ",\"y\":" << number(vertex.second)
                    << "}";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "],\"config_file_path\":[";
    for (size_t i = 0; i < options.spriteSheets.size(); ++i) {
        out << (i ? "," : "") << quoted(options.spriteSheets[i]);
    }
    out << "]}";
    return out.str();
}

std::string heroArmatureBinary(const HeroExportOptions& options, bool compress)
{
    return encodeMarmotBinary(marmotValueFromJson(heroExportJson(options)), compress);
}

namespace {

struct Matrix {
    double a, b, c, d, tx, ty;
};

// Laid out for row vectors: x' = a*x + c*y + tx and y' = b*x + d*y + ty. concat and toPose depend
// on this arrangement.
Matrix toMatrix(const Pose& p)
{
    return {p.cX * std::cos(p.kY), p.cX * std::sin(p.kY), p.cY * std::sin(p.kX), p.cY * std::cos(p.kX), p.x, p.y};
}

// m1 applied first, then m2.
Matrix concat(const Matrix& m1, const Matrix& m2)
{
    return {m1.a * m2.a + m1.b * m2.c,          m1.a * m2.b + m1.b * m2.d,          m1.c * m2.a + m1.d * m2.c,
            m1.c * m2.b + m1.d * m2.d,          m1.tx * m2.a + m1.ty * m2.c + m2.tx, m1.tx * m2.b + m1.ty * m2.d + m2.ty};
}

// Inverse of toMatrix for positive scales. Scales come from square roots and are never negative,
// so a mirrored pose would return as different angles. With c = sin kX and d = cos kX, atan2(d, c)
// is pi/2 - kX, which the first line undoes.
Pose toPose(const Matrix& m)
{
    const double halfPi = 1.5707963267948966;
    Pose p;
    p.kX = -(std::atan2(m.d, m.c) - halfPi);
    p.kY = std::atan2(m.b, m.a);
    p.cX = std::sqrt(m.a * m.a + m.b * m.b);
    p.cY = std::sqrt(m.c * m.c + m.d * m.d);
    p.x = m.tx;
    p.y = m.ty;
    return p;
}

// Degrees per radian; an angle of 0.1 is written as about 5.73.
const double kDegree = 57.295779513082323;

}  // namespace

std::string heroArmatureXml(float xmlVersion)
{
    // Version 2.0 and up prefixes the position and pivot attributes; everything else is the same
    // in both variants. The float is widened for printing, so 2.2f appears as 2.2000000476837158.
    const bool marmotKeys = xmlVersion >= 2.0f;
    const char* keyX = marmotKeys ? "marmot_x" : "x";
    const char* keyY = marmotKeys ? "marmot_y" : "y";
    const std::vector<Armature> model = heroModel();
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skeleton name=\"hero\" version=\"" << number(xmlVersion)
        << "\">\n<armatures>\n";
    for (const Armature& armature : model) {
        out << "<armature name=\"" << armature.name << "\">\n";
        for (const Bone& bone : armature.bones) {
            out << "<b name=\"" << bone.name << "\"";
            if (!bone.parent.empty()) out << " parent=\"" << bone.parent << "\"";
            out << " z=\"" << bone.z << "\">";
            for (const Display& display : bone.displays) {
                out << "<d name=\"" << display.name << "\"" << (display.type == 1 ? " isArmature=\"1\"" : "")
                    << "/>";
            }
            out << "</b>\n";
        }
        out << "</armature>\n";
    }
    out << "</armatures>\n<animations>\n";
    for (const Armature& armature : model) {
        out << "<animation name=\"" << armature.name << "\">\n";
        for (const Movement& m : armature.movements) {
            out << "<mov name=\"" << m.name << "\" dr=\"" << m.dr << "\" to=\"" << m.to << "\" drTW=\"" << m.drTW
                << "\" lp=\"" << (m.lp ? 1 : 0) << "\" twE=\"" << m.twE << "\">\n";
            for (const Timeline& t : m.timelines) {
                // XML frames are world poses: compose child frames with the parent frame of their time.
                const Timeline* parentTimeline = nullptr;
                for (const Bone& bone : armature.bones) {
                    if (bone.name != t.bone || bone.parent.empty()) continue;
                    for (const Timeline& other : m.timelines) {
                        if (other.bone == bone.parent) parentTimeline = &other;
                    }
                }
                // A positive dl is written one higher, 0.5 as 1.5, while 0 stays 0.
                out << "<b name=\"" << t.bone << "\" sc=\"1\" dl=\"" << number(t.dl > 0 ? t.dl + 1 : t.dl) << "\">";
                int start = 0;
                for (const Frame& f : t.frames) {
                    Pose world = f.pose;
                    if (parentTimeline) {
                        int parentStart = 0;
                        // Ends up as the last parent frame that starts no later than this one; the
                        // arm's second idle frame, at 10, takes the body's second. The parent
                        // timeline needs at least one frame, and dl plays no part in the match.
                        const Frame* parentFrame = &parentTimeline->frames.front();
                        for (const Frame& pf : parentTimeline->frames) {
                            if (start >= parentStart) parentFrame = &pf;
                            parentStart += pf.dr;
                        }
                        Pose parentPose = parentFrame->pose;
                        parentPose.cX = parentPose.cY = 1;  // the reader ignores parent scales
                        // For that arm frame, local (2, 1) under a parent at (5, -3) turned by
                        // -0.3 gives about (7.206, -2.636), and the y is then written as 2.636.
                        world = toPose(concat(toMatrix(f.pose), toMatrix(parentPose)));
                    }
                    out << "<f " << keyX << "=\"" << number(world.x) << "\" " << keyY << "=\"" << number(-world.y)
                        << "\" kX=\"" << number(world.kX * kDegree) << "\" kY=\"" << number(-world.kY * kDegree)
                        << "\" cX=\"" << number(world.cX) << "\" cY=\"" << number(world.cY) << "\" dr=\"" << f.dr
                        << "\" dI=\"" << f.dI << "\" z=\"" << f.z << "\" twE=\"" << f.twE << "\" tweenFrame=\""
                        << (f.tween ? "true" : "false") << "\"";
                    if (f.additive) out << " bd=\"8\"";
                    if (!f.evt.empty()) out << " evt=\"" << f.evt << "\"";
                    out << "/>";
                    start += f.dr;
                }
                out << "</b>\n";
            }
            out << "</mov>\n";
        }
        out << "</animation>\n";
    }
    out << "</animations>\n<TextureAtlas>\n";
    // Pivots become pixels with y measured from the opposite edge: for hero_body_a, 0.25 * 64 = 16
    // and 32 - 0.75 * 32 = 8.
    for (const Texture& t : heroTextures()) {
        out << "<SubTexture name=\"" << t.name << "\" width=\"" << number(t.width) << "\" height=\""
            << number(t.height) << "\" " << (marmotKeys ? "marmot_pX" : "pX") << "=\"" << number(t.pX * t.width)
            << "\" " << (marmotKeys ? "marmot_pY" : "pY") << "=\"" << number(t.height - t.pY * t.height) << "\">";
        for (const auto& contour : t.contours) {
            out << "<con>";
            // Unlike the JSON, vertices go out in record order, but with y negated.
            for (const auto& vertex : contour) {
                out << "<con_vt x=\"" << number(vertex.first) << "\" y=\"" << number(-vertex.second) << "\"/>";
            }
            out << "</con>";
        }
        out << "</SubTexture>\n";
    }
    out << "</TextureAtlas>\n</skeleton>\n";
    return out.str();
}

}  // namespace test
}  // namespace marmot
