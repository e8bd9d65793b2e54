/*
 * Converts layout documents to JSON text and back, and checks the nested layouts they name against
 * a resource directory. Writing walks the document and leaves out much of what equals a default;
 * reading starts from a default document, so an absent optional key gives the same value again.
 * Reading helpers throw Bad with the place in the tree, and the public functions catch it and
 * return it as an error text. Both directions take the shape of a value from its property type,
 * through the same layout strings as the binary decoder.
 */
#include "extensions/MMBReader/MMBLayoutJson.h"

#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBPropertyType.h"

#include <json/json.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace marmot {
namespace extension {

namespace {

// --- writing -------------------------------------------------------------

Json::Value floatJson(float f)
{
    // Whole numbers are written as integers, 3 and not 3.0. The 1e9 bound keeps the cast within
    // int, and negative zero is left out because an integer would lose its sign.
    if (std::isfinite(f) && f == std::trunc(f) && std::fabs(f) < 1e9f && !(f == 0.0f && std::signbit(f))) {
        return Json::Value(static_cast<Json::Int>(f));
    }
    // The shortest decimal that reads back as the same float.
    char buf[32];
    // Nine significant digits are enough for any finite float, so the loop ends with an exact
    // text. For 0.1f the first try, "0.1", already reads back equal.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    // Parsed as a double from the short text: 0.1f is then printed as 0.1, where widening the
    // float itself would give 0.100000001 at nine digits.
    return Json::Value(std::strtod(buf, nullptr));
}

// Types without a word of their own stay numbers; memberTargetFrom takes both forms.
Json::Value memberTargetJson(unsigned int type)
{
    if (type == 1) return Json::Value("root");
    if (type == 2) return Json::Value("owner");
    return Json::Value(type);
}

Json::Value fieldJson(const MMBDocField& f)
{
    switch (f.kind) {
    case 'F':
        return floatJson(f.f);
    case 'U':
        // Unsigned and signed fields share one 64-bit member, so the kind picks the JSON type
        // here.
        return Json::Value(static_cast<Json::UInt64>(f.i));
    case 'Z':
        return Json::Value(f.i != 0);
    case 'C':
        return Json::Value(f.s);
    // Signed integers and bytes.
    default:
        return Json::Value(static_cast<Json::Int64>(f.i));
    }
}

// A single field is written bare and several as an array: one float gives 5, two give [10, 20].
// valueFrom expects just this shape.
Json::Value valueJson(const std::vector<MMBDocField>& value)
{
    if (value.size() == 1) return fieldJson(value[0]);
    Json::Value arr(Json::arrayValue);
    for (const MMBDocField& f : value) arr.append(fieldJson(f));
    return arr;
}

Json::Value typeJson(unsigned int type)
{
    const char* name = mmbPropertyTypeName(type);
    // A type without a name is written as its number, so it still survives the round trip through
    // typeFrom.
    return name ? Json::Value(name) : Json::Value(type);
}

Json::Value propertyJson(const MMBDocProperty& p)
{
    Json::Value v(Json::objectValue);
    v["name"] = p.name;
    v["type"] = typeJson(p.type);
    // propertyFrom takes a missing platform as 0.
    if (p.platform != 0) v["platform"] = p.platform;
    // Types with an empty layout have no value, and valueFrom refuses one for them.
    if (!p.value.empty()) v["value"] = valueJson(p.value);
    return v;
}

// Builds the object for a node and, by recursion, its children. Empty animations, extra properties
// and children are left out, which nodeFrom reads as empty lists.
Json::Value nodeJson(const MMBDocument& doc, const MMBDocNode& node)
{
    Json::Value v(Json::objectValue);
    v["class"] = node.className;
    if (doc.jsControlled) v["controller"] = node.controller;
    // Type 0 has no name in the binary file either, so the whole member object is dropped.
    if (node.memberType != 0) {
        // Indexing a missing key creates it, so this line also makes the "member" object.
        v["member"]["target"] = memberTargetJson(node.memberType);
        v["member"]["name"] = node.memberName;
    }
    if (!node.animations.empty()) {
        Json::Value anims(Json::arrayValue);
        for (const MMBDocAnimSequence& seq : node.animations) {
            Json::Value s(Json::objectValue);
            s["sequence"] = seq.sequenceId;
            s["properties"] = Json::Value(Json::arrayValue);
            for (const MMBDocAnimProperty& prop : seq.properties) {
                Json::Value p(Json::objectValue);
                p["name"] = prop.name;
                p["type"] = typeJson(prop.type);
                p["keyframes"] = Json::Value(Json::arrayValue);
                for (const MMBDocKeyframe& k : prop.keyframes) {
                    Json::Value kv(Json::objectValue);
                    kv["time"] = floatJson(k.time);
                    kv["easing"] = k.easing;
                    // Written under the same test the decoder uses, so the option appears just
                    // where the binary form stores one.
                    if (mmbEasingHasOption(k.easing)) kv["easingOpt"] = floatJson(k.easingOpt);
                    if (!k.value.empty()) kv["value"] = valueJson(k.value);
                    p["keyframes"].append(kv);
                }
                s["properties"].append(p);
            }
            anims.append(s);
        }
        v["animations"] = anims;
    }
    // Set before the loop so that a node without properties still shows an empty array.
    v["properties"] = Json::Value(Json::arrayValue);
    for (const MMBDocProperty& p : node.properties) v["properties"].append(propertyJson(p));
    if (!node.extraProperties.empty()) {
        v["extraProperties"] = Json::Value(Json::arrayValue);
        for (const MMBDocProperty& p : node.extraProperties) v["extraProperties"].append(propertyJson(p));
    }
    if (!node.children.empty()) {
        v["children"] = Json::Value(Json::arrayValue);
        for (const MMBDocNode& c : node.children) v["children"].append(nodeJson(doc, c));
    }
    return v;
}

// --- reading -------------------------------------------------------------

struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float toFloat(const Json::Value& v, const std::string& where)
{
    if (!v.isNumeric()) throw Bad(where + ": a number is expected");
    return v.asFloat();
}

int64_t toInt(const Json::Value& v, const std::string& where, int64_t lo, int64_t hi)
{
    // A number such as 3.0 counts as whole, since its fraction is zero.
    if (!v.isIntegral()) throw Bad(where + ": a whole number is expected");
    int64_t i = v.isUInt64() ? static_cast<int64_t>(v.asUInt64()) : v.asInt64();
    if (i < lo || i > hi) throw Bad(where + ": " + std::to_string(i) + " is out of range");
    return i;
}

std::string toString(const Json::Value& v, const std::string& where)
{
    if (!v.isString()) throw Bad(where + ": a text is expected");
    return v.asString();
}

// Takes the words or a plain number. "none" is accepted for 0, although the writer puts out the
// number 0 for it.
unsigned int memberTargetFrom(const Json::Value& v, const std::string& where)
{
    if (v.isString()) {
        if (v.asString() == "none") return 0;
        if (v.asString() == "root") return 1;
        if (v.asString() == "owner") return 2;
        throw Bad(where + ": target is \"none\", \"root\", \"owner\" or a number");
    }
    return static_cast<unsigned int>(toInt(v, where, 0, 0xFFFFFFFFll));
}

unsigned int typeFrom(const Json::Value& v, const std::string& where)
{
    if (v.isString()) {
        // A negative result means the name is unknown, hence the signed variable.
        int t = mmbPropertyTypeFromName(v.asCString());
        if (t < 0) throw Bad(where + ": unknown property type \"" + v.asString() + "\"");
        return static_cast<unsigned int>(t);
    }
    return static_cast<unsigned int>(toInt(v, where, 0, 0xFFFFFFFFll));
}

// Builds blank fields from the layout and fills each from the JSON item at the same position. `v`
// is null when the key is absent, which is an error unless the layout is empty.
std::vector<MMBDocField> valueFrom(const Json::Value* v, const char* layout, const std::string& where)
{
    std::vector<MMBDocField> value = mmbEmptyValue(layout);
    if (value.empty()) {
        // An explicit null is let through as no value.
        if (v && !v->isNull()) throw Bad(where + ": this type has no value");
        return value;
    }
    if (!v) throw Bad(where + ": \"value\" is missing");
    // Pointers into the parsed JSON, so one loop below serves both the bare and the array form.
    std::vector<const Json::Value*> items;
    if (value.size() == 1) {
        // A one-field value is not unwrapped: [5] for a float layout fails the number test in
        // toFloat.
        items.push_back(v);
    } else {
        // The length must match exactly; no field is filled in or dropped silently.
        if (!v->isArray() || v->size() != value.size()) {
            throw Bad(where + ": \"value\" must be an array of " + std::to_string(value.size()));
        }
        for (Json::ArrayIndex i = 0; i < v->size(); ++i) items.push_back(&(*v)[i]);
    }
    for (size_t i = 0; i < value.size(); ++i) {
        const Json::Value& item = *items[i];
        MMBDocField& f = value[i];
        switch (f.kind) {
        case 'F':
            f.f = toFloat(item, where);
            break;
        case 'U':
            f.i = toInt(item, where, 0, 0xFFFFFFFFll);
            break;
        case 'S':
            f.i = toInt(item, where, INT32_MIN, INT32_MAX);
            break;
        case 'B':
            f.i = toInt(item, where, 0, 255);
            break;
        case 'Z':
            // 0 and 1 are refused here; the JSON must say true or false.
            if (!item.isBool()) throw Bad(where + ": true or false is expected");
            f.i = item.asBool() ? 1 : 0;
            break;
        case 'C':
            f.s = toString(item, where);
            break;
        }
    }
    return value;
}

// Looks a key up without adding it, unlike indexing. Gives null for an absent key and also when
// `obj` is not an object, so callers need no test of their own. A key set to null is present, and
// its value then goes through the caller's type check.
const Json::Value* field(const Json::Value& obj, const char* key)
{
    return obj.isObject() ? obj.find(key, key + std::char_traits<char>::length(key)) : nullptr;
}

const Json::Value& arrayField(const Json::Value& obj, const char* key, const std::string& where)
{
    // Static because a reference to it is returned and must outlive the call.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value* v = field(obj, key);
    if (!v) return empty;
    if (!v->isArray()) throw Bad(where + ": \"" + key + "\" must be an array");
    return *v;
}

MMBDocProperty propertyFrom(const Json::Value& v, const std::string& where)
{
    if (!v.isObject()) throw Bad(where + ": a property must be an object");
    MMBDocProperty p;
    const Json::Value* name = field(v, "name");
    if (!name) throw Bad(where + ": \"name\" is missing");
    p.name = toString(*name, where);
    // Later messages name the property as well as its node.
    const std::string at = where + " \"" + p.name + "\"";
    const Json::Value* type = field(v, "type");
    if (!type) throw Bad(at + ": \"type\" is missing");
    p.type = typeFrom(*type, at);
    if (const Json::Value* platform = field(v, "platform")) {
        p.platform = static_cast<unsigned int>(toInt(*platform, at, 0, 255));
    }
    // The type has to be known first, since it selects the layout the value is read by.
    p.value = valueFrom(field(v, "value"), mmbPropertyFieldLayout(p.type), at);
    return p;
}

// Fills a node already placed in the tree, then its children. `where` is the path of indexes, such
// as root/0/2, that error messages show.
void nodeFrom(const MMBDocument& doc, const Json::Value& v, MMBDocNode& node, const std::string& where, int depth)
{
    // The same limit as in the decoder, so text that passes here doesn't describe a tree too deep
    // to be read back.
    if (depth >= kMMBMaxNodeDepth) throw Bad(where + ": nodes nested too deep");
    if (!v.isObject()) throw Bad(where + ": a node must be an object");
    const Json::Value* cls = field(v, "class");
    if (!cls) throw Bad(where + ": \"class\" is missing");
    node.className = toString(*cls, where);
    // Messages from here on add the class; the bare path is kept for building the children's
    // paths.
    const std::string at = where + " (" + node.className + ")";
    if (const Json::Value* c = field(v, "controller")) node.controller = toString(*c, at);
    if (const Json::Value* m = field(v, "member")) {
        const Json::Value* target = field(*m, "target");
        const Json::Value* name = field(*m, "name");
        // One without the other is refused, so a member type never arrives without a name key.
        if (!target || !name) throw Bad(at + ": \"member\" needs \"target\" and \"name\"");
        node.memberType = memberTargetFrom(*target, at);
        node.memberName = toString(*name, at);
    }
    for (const Json::Value& s : arrayField(v, "animations", at)) {
        MMBDocAnimSequence seq;
        const Json::Value* id = field(s, "sequence");
        if (!id) throw Bad(at + ": an animation needs \"sequence\"");
        seq.sequenceId = static_cast<unsigned int>(toInt(*id, at, 0, 0xFFFFFFFFll));
        // A missing "properties" or "keyframes" list counts as empty; an entry that is there must
        // have its name and type.
        for (const Json::Value& pv : arrayField(s, "properties", at)) {
            MMBDocAnimProperty prop;
            const Json::Value* name = field(pv, "name");
            const Json::Value* type = field(pv, "type");
            if (!name || !type) throw Bad(at + ": an animated property needs \"name\" and \"type\"");
            prop.name = toString(*name, at);
            prop.type = typeFrom(*type, at);
            const std::string kat = at + " keyframe of \"" + prop.name + "\"";
            for (const Json::Value& kv : arrayField(pv, "keyframes", at)) {
                MMBDocKeyframe key;
                const Json::Value* time = field(kv, "time");
                if (!time) throw Bad(kat + ": \"time\" is missing");
                key.time = toFloat(*time, kat);
                // Without the key the easing keeps its default of 1.
                if (const Json::Value* e = field(kv, "easing")) {
                    key.easing = static_cast<unsigned int>(toInt(*e, kat, 0, 0xFFFFFFFFll));
                }
                if (const Json::Value* o = field(kv, "easingOpt")) {
                    // For an easing without an option the key is ignored and the option stays 0,
                    // as the decoder leaves it. Keeping it would make the document differ from its
                    // own binary form. The easing must therefore be read first.
                    if (mmbEasingHasOption(key.easing)) key.easingOpt = toFloat(*o, kat);
                }
                // Keyframes have their own layout per type, apart from the one used for plain
                // properties.
                key.value = valueFrom(field(kv, "value"), mmbKeyframeFieldLayout(prop.type), kat);
                prop.keyframes.push_back(std::move(key));
            }
            seq.properties.push_back(std::move(prop));
        }
        node.animations.push_back(std::move(seq));
    }
    for (const Json::Value& p : arrayField(v, "properties", at)) node.properties.push_back(propertyFrom(p, at));
    for (const Json::Value& p : arrayField(v, "extraProperties", at)) {
        node.extraProperties.push_back(propertyFrom(p, at));
    }
    const Json::Value& children = arrayField(v, "children", at);
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
        node.children.emplace_back();
        // The child is filled in place; `children` of this node doesn't grow during the call, so
        // the reference holds.
        nodeFrom(doc, children[i], node.children.back(), where + "/" + std::to_string(i), depth + 1);
    }
}

// Fills a fresh document. "root" is required and so is the "id" of each sequence; the other keys
// at these two levels may be missing and leave the defaults, such as version 5 and no chained
// sequence.
void documentFrom(const Json::Value& v, MMBDocument& doc)
{
    if (!v.isObject()) throw Bad("the layout must be an object");
    if (const Json::Value* ver = field(v, "version")) {
        doc.version = static_cast<unsigned int>(toInt(*ver, "version", 0, kMMBVersion));
    }
    if (const Json::Value* js = field(v, "jsControlled")) {
        if (!js->isBool()) throw Bad("jsControlled: true or false is expected");
        doc.jsControlled = js->asBool();
    }
    for (const Json::Value& s : arrayField(v, "sequences", "layout")) {
        MMBDocSequence seq;
        const std::string at = "sequence";
        const Json::Value* id = field(s, "id");
        if (!id) throw Bad("a sequence needs \"id\"");
        seq.id = static_cast<unsigned int>(toInt(*id, at, 0, 0xFFFFFFFFll));
        if (const Json::Value* n = field(s, "name")) seq.name = toString(*n, at);
        if (const Json::Value* d = field(s, "duration")) seq.duration = toFloat(*d, at);
        // -1 stands for no following sequence and is also the default, so it is the lowest value
        // allowed.
        if (const Json::Value* c = field(s, "chainedId")) seq.chainedId = static_cast<int>(toInt(*c, at, -1, INT32_MAX));
        for (const Json::Value& k : arrayField(s, "callbacks", at)) {
            MMBDocCallbackKey key;
            const Json::Value* t = field(k, "time");
            const Json::Value* n = field(k, "name");
            const Json::Value* target = field(k, "target");
            if (!t || !n || !target) throw Bad("a callback keyframe needs \"time\", \"name\" and \"target\"");
            key.time = toFloat(*t, at);
            key.name = toString(*n, at);
            // Callback targets use the same words and numbers as a node's member target.
            key.target = memberTargetFrom(*target, at);
            seq.callbacks.push_back(key);
        }
        for (const Json::Value& k : arrayField(s, "sounds", at)) {
            MMBDocSoundKey key;
            const Json::Value* t = field(k, "time");
            const Json::Value* f = field(k, "file");
            if (!t || !f) throw Bad("a sound keyframe needs \"time\" and \"file\"");
            key.time = toFloat(*t, at);
            key.file = toString(*f, at);
            // The three sound settings are optional: pitch and gain default to 1, pan to 0.
            if (const Json::Value* p = field(k, "pitch")) key.pitch = toFloat(*p, at);
            if (const Json::Value* p = field(k, "pan")) key.pan = toFloat(*p, at);
            if (const Json::Value* p = field(k, "gain")) key.gain = toFloat(*p, at);
            seq.sounds.push_back(key);
        }
        doc.sequences.push_back(std::move(seq));
    }
    if (const Json::Value* a = field(v, "autoPlay")) doc.autoPlayId = static_cast<int>(toInt(*a, "autoPlay", -1, INT32_MAX));
    const Json::Value* root = field(v, "root");
    if (!root) throw Bad("\"root\" is missing");
    nodeFrom(doc, *root, doc.root, "root", 0);
    // Runs last because it needs the finished tree: whether a node fits depends on the classes
    // above it.
    const std::string unholdable = mmbUnholdableNode(doc.root);
    if (!unholdable.empty()) throw Bad(unholdable);
}

const char kSourceSuffix[] = ".mmb.json";

bool endsWith(const std::string& text, const std::string& ending)
{
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool isFile(const std::string& path)
{
    struct stat st;
    // A directory of the same name doesn't count; a link to a regular file does, because stat
    // follows links.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The name the reader looks up for a nested file: its extension replaced by ".mmbi".
std::string readerName(const std::string& name)
{
    // Cuts at the last dot: menu.hud.ccb becomes menu.hud.mmbi, and a plain menu becomes
    // menu.mmbi.
    const size_t dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".mmbi";
}

// Points nested-file properties at compiled names and checks that a layout of that name exists.
// "hud.mmb.json" is changed to "hud.mmbi"; "hud.ccb" is left as written, though the lookup uses
// hud.mmbi and hud.mmb.json for it.
void resolveNested(std::vector<MMBDocProperty>& properties, const std::string& resourceDir, const std::string& at)
{
    for (MMBDocProperty& p : properties) {
        if (p.type != kMMBPropTypeCCBFile || p.value.empty()) continue;
        // A reference into the document, so the new name below is stored there. The file name is
        // the first field of the value.
        std::string& name = p.value[0].s;
        const std::string where = at + " property \"" + p.name + "\"";
        if (name.empty()) throw Bad(where + ": names no layout");
        // Must come before readerName, which strips one extension and would turn hud.mmb.json into
        // hud.mmb.mmbi.
        if (endsWith(name, kSourceSuffix)) name = name.substr(0, name.size() - std::strlen(kSourceSuffix)) + ".mmbi";
        // Without a directory the names are still rewritten, but no file is looked for.
        if (resourceDir.empty()) continue;
        const std::string compiled = readerName(name);
        // 5 is the length of ".mmbi", which readerName has just appended.
        const std::string source = compiled.substr(0, compiled.size() - 5) + kSourceSuffix;
        const std::string dir = resourceDir.back() == '/' ? resourceDir : resourceDir + "/";
        // Either file will do, so a nested layout may exist as a source that is not compiled yet.
        if (!isFile(dir + source) && !isFile(dir + compiled)) {
            throw Bad(where + ": nested layout \"" + name + "\" not found (no " + source + " or " + compiled +
                      " in " + resourceDir + ")");
        }
    }
}

// Visits the node and everything below it, building the same paths as nodeFrom so that messages
// from both point to a node alike.
void resolveNestedIn(MMBDocNode& node, const std::string& resourceDir, const std::string& where)
{
    const std::string at = where + " (" + node.className + ")";
    resolveNested(node.properties, resourceDir, at);
    resolveNested(node.extraProperties, resourceDir, at);
    for (size_t i = 0; i < node.children.size(); ++i) {
        resolveNestedIn(node.children[i], resourceDir, where + "/" + std::to_string(i));
    }
}

} // namespace

// Changes the document in place. It stops at the first problem, and names rewritten before that
// stay rewritten.
bool MMBLayoutJson::resolveNestedLayouts(MMBDocument& document, const std::string& resourceDir, std::string& error)
{
    try {
        resolveNestedIn(document.root, resourceDir, "root");
    } catch (const Bad& bad) {
        error = bad.what();
        return false;
    }
    return true;
}

// Builds the whole JSON tree in memory and then prints it, ending with a newline.
std::string MMBLayoutJson::toJson(const MMBDocument& doc)
{
    Json::Value v(Json::objectValue);
    v["version"] = doc.version;
    if (doc.jsControlled) v["jsControlled"] = true;
    v["sequences"] = Json::Value(Json::arrayValue);
    for (const MMBDocSequence& seq : doc.sequences) {
        Json::Value s(Json::objectValue);
        s["id"] = seq.id;
        s["name"] = seq.name;
        s["duration"] = floatJson(seq.duration);
        s["chainedId"] = seq.chainedId;
        // Empty channels are left out, which also keeps them away from documents of versions
        // without them.
        if (!seq.callbacks.empty()) {
            s["callbacks"] = Json::Value(Json::arrayValue);
            for (const MMBDocCallbackKey& k : seq.callbacks) {
                Json::Value kv(Json::objectValue);
                kv["time"] = floatJson(k.time);
                kv["name"] = k.name;
                kv["target"] = memberTargetJson(k.target);
                s["callbacks"].append(kv);
            }
        }
        if (!seq.sounds.empty()) {
            s["sounds"] = Json::Value(Json::arrayValue);
            for (const MMBDocSoundKey& k : seq.sounds) {
                Json::Value kv(Json::objectValue);
                kv["time"] = floatJson(k.time);
                kv["file"] = k.file;
                kv["pitch"] = floatJson(k.pitch);
                kv["pan"] = floatJson(k.pan);
                kv["gain"] = floatJson(k.gain);
                s["sounds"].append(kv);
            }
        }
        v["sequences"].append(s);
    }
    v["autoPlay"] = doc.autoPlayId;
    v["root"] = nodeJson(doc, doc.root);

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // Nine digits match the longest text floatJson settles on; the library's larger default could
    // show digits a float doesn't have.
    builder["precision"] = 9;
    builder["emitUTF8"] = true;
    return Json::writeString(builder, v) + "\n";
}

// Parses the text, then checks and converts the result. `out` is reset first, and after a failed
// conversion it holds the part read so far, so use it only when the result is true.
bool MMBLayoutJson::fromJson(const std::string& text, MMBDocument& out, std::string& error)
{
    out = MMBDocument();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // A repeated key becomes a parse error; otherwise the later one would silently replace the
    // earlier.
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errs;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errs)) {
        error = "not valid JSON: " + errs;
        return false;
    }
    // Text that is valid JSON can still break the layout's rules; those errors arrive here as Bad.
    try {
        documentFrom(root, out);
    } catch (const Bad& bad) {
        error = bad.what();
        return false;
    }
    return true;
}

} // namespace extension
} // namespace marmot
