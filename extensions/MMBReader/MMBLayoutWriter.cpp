/*
 * Encodes a layout document as the bytes of a layout file. The body (sequences, auto-play id, node
 * tree) goes into its own bit writer first, and each text met on the way is replaced by an index
 * into a string table. The header and that table stand before the body in the file, but the table
 * is complete only after the body has been walked, so the two are joined at the end. Errors found
 * during the walk are recorded rather than thrown, and the output is assigned only when none was
 * found.
 */
#include "extensions/MMBReader/MMBLayoutWriter.h"

#include "extensions/MMBReader/MMBBitWriter.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBPropertyType.h"

#include <map>

namespace marmot {
namespace extension {

namespace {

// Good for a single run: the body, the string table and the first error build up in the members
// and are never reset, so a second run would append to the first one's body.
class Encoder {
public:
    explicit Encoder(const MMBDocument& doc) : m_doc(doc) {}

    bool run(std::vector<uint8_t>& out, std::string& error)
    {
        // MMBReader::readHeader refuses files above the same constant, so a document beyond it is
        // turned down before any byte is made.
        if (m_doc.version > static_cast<unsigned int>(kMMBVersion)) {
            return failed(error, "version " + std::to_string(m_doc.version) + " is above " +
                                     std::to_string(kMMBVersion));
        }
        // The order here is the file's order, which the reader follows without any markers between
        // the parts. Both calls also fill m_strings as a side effect, so they must come before the
        // table is written below.
        writeSequences();
        writeNode(m_doc.root, "root", 0);
        // fail() does not stop the walk, so the body may hold cut-off or missing values by now.
        // This test keeps such bytes from reaching the caller.
        if (!m_error.empty()) return failed(error, m_error);

        MMBBitWriter head;
        for (char c : std::string("ibmm")) head.writeByte(static_cast<uint8_t>(c));
        head.writeUnsigned(m_doc.version);
        head.writeBool(m_doc.jsControlled);
        head.writeUnsigned(static_cast<uint32_t>(m_strings.size()));
        for (const std::string& s : m_strings) {
            if (!head.writeUTF8(s)) return failed(error, "a text is longer than 65535 bytes");
        }
        head.writeBytes(m_body.bytes());
        out = head.bytes();
        return true;
    }

private:
    static bool failed(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }

    // Keeps the first reason only, since later ones may just follow from it. Callers that need to
    // stop must return by themselves.
    void fail(const std::string& why)
    {
        if (m_error.empty()) m_error = why;
    }

    // Writes the index of a text and adds the text to the table on first use. Writing "a", "b",
    // "a" puts 0, 1, 0 in the body and leaves two entries in the table.
    void writeString(const std::string& s)
    {
        auto it = m_index.find(s);
        uint32_t index;
        if (it == m_index.end()) {
            index = static_cast<uint32_t>(m_strings.size());
            m_index.emplace(s, index);
            m_strings.push_back(s);
        } else {
            index = it->second;
        }
        m_body.writeUnsigned(index);
    }

    // Checks a value against its layout letters before writing it, because the file stores no
    // field kinds: a missing or swapped field would shift everything read after it. A Position
    // property has the layout "FFU" and so needs exactly three fields, float, float, unsigned. An
    // empty layout accepts only an empty value and writes nothing.
    void writeValue(const std::vector<MMBDocField>& value, const char* layout, const std::string& where)
    {
        std::string fields(layout);
        if (value.size() != fields.size()) {
            fail(where + ": expected " + std::to_string(fields.size()) + " value fields, got " +
                 std::to_string(value.size()));
            return;
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            const MMBDocField& f = value[i];
            if (f.kind != fields[i]) {
                fail(where + ": value field " + std::to_string(i) + " has the wrong kind");
                return;
            }
            switch (f.kind) {
            case 'F':
                m_body.writeFloat(f.f);
                break;
            case 'U':
                // An out-of-range number is still written, cut to 32 bits, but the recorded error
                // makes run() drop the body. The signed and byte cases work the same way.
                if (f.i < 0 || f.i > 0xFFFFFFFFll) fail(where + ": unsigned field out of range");
                m_body.writeUnsigned(static_cast<uint32_t>(f.i));
                break;
            case 'S':
                if (f.i < INT32_MIN || f.i > INT32_MAX) fail(where + ": signed field out of range");
                m_body.writeSigned(static_cast<int32_t>(f.i));
                break;
            case 'B':
                if (f.i < 0 || f.i > 255) fail(where + ": byte field out of range");
                m_body.writeByte(static_cast<uint8_t>(f.i));
                break;
            case 'Z':
                m_body.writeBool(f.i != 0);
                break;
            case 'C':
                writeString(f.s);
                break;
            default:
                fail(where + ": unknown field kind");
                break;
            }
        }
    }

    void writeSequences()
    {
        m_body.writeUnsigned(static_cast<uint32_t>(m_doc.sequences.size()));
        for (const MMBDocSequence& seq : m_doc.sequences) {
            m_body.writeFloat(seq.duration);
            writeString(seq.name);
            m_body.writeUnsigned(seq.id);
            m_body.writeSigned(seq.chainedId);
            // The same limit as the reader's "version > 4" test. Older files have no place for
            // these channels, so a document that has them fails instead of losing them silently.
            if (m_doc.version >= 5) {
                m_body.writeUnsigned(static_cast<uint32_t>(seq.callbacks.size()));
                for (const MMBDocCallbackKey& k : seq.callbacks) {
                    m_body.writeFloat(k.time);
                    writeString(k.name);
                    m_body.writeUnsigned(k.target);
                }
                m_body.writeUnsigned(static_cast<uint32_t>(seq.sounds.size()));
                for (const MMBDocSoundKey& k : seq.sounds) {
                    m_body.writeFloat(k.time);
                    writeString(k.file);
                    m_body.writeFloat(k.pitch);
                    m_body.writeFloat(k.pan);
                    m_body.writeFloat(k.gain);
                }
            } else if (!seq.callbacks.empty() || !seq.sounds.empty()) {
                fail("sequence \"" + seq.name + "\": callback and sound channels need version 5");
            }
        }
        // Signed because -1 stands for no auto-play sequence.
        m_body.writeSigned(m_doc.autoPlayId);
    }

    void writeProperty(const MMBDocProperty& p, const std::string& where)
    {
        m_body.writeUnsigned(p.type);
        writeString(p.name);
        if (p.platform > 255) fail(where + ": platform out of range");
        m_body.writeByte(static_cast<uint8_t>(p.platform));
        writeValue(p.value, mmbPropertyFieldLayout(p.type), where);
    }

    void writeNode(const MMBDocNode& node, const std::string& path, int depth)
    {
        // The root has depth 0, so depths 0 to 63 are written and a node at depth 64 fails.
        // readNodeGraph in the reader applies the same limit.
        if (depth >= kMMBMaxNodeDepth) {
            fail(path + ": nodes nested deeper than " + std::to_string(kMMBMaxNodeDepth));
            return;
        }
        const std::string where = path + " (" + node.className + ")";
        writeString(node.className);
        // Present only under the header's JS flag, and the member name below only for a type other
        // than 0. The reader repeats both conditions, so a change here needs the same change
        // there.
        if (m_doc.jsControlled) writeString(node.controller);
        m_body.writeUnsigned(node.memberType);
        if (node.memberType != 0) writeString(node.memberName);

        m_body.writeUnsigned(static_cast<uint32_t>(node.animations.size()));
        for (const MMBDocAnimSequence& seq : node.animations) {
            m_body.writeUnsigned(seq.sequenceId);
            m_body.writeUnsigned(static_cast<uint32_t>(seq.properties.size()));
            for (const MMBDocAnimProperty& prop : seq.properties) {
                writeString(prop.name);
                m_body.writeUnsigned(prop.type);
                m_body.writeUnsigned(static_cast<uint32_t>(prop.keyframes.size()));
                for (const MMBDocKeyframe& k : prop.keyframes) {
                    m_body.writeFloat(k.time);
                    m_body.writeUnsigned(k.easing);
                    if (mmbEasingHasOption(k.easing)) m_body.writeFloat(k.easingOpt);
                    // Keyframes have their own layout: an animated Position stores "FF" where the
                    // property stores "FFU". For a type without a keyframe layout the value must
                    // be empty.
                    writeValue(k.value, mmbKeyframeFieldLayout(prop.type),
                               where + " keyframe of \"" + prop.name + "\"");
                }
            }
        }

        // Both counts come before both lists, and the lists then follow each other with nothing in
        // between.
        m_body.writeUnsigned(static_cast<uint32_t>(node.properties.size()));
        m_body.writeUnsigned(static_cast<uint32_t>(node.extraProperties.size()));
        for (const MMBDocProperty& p : node.properties) writeProperty(p, where + " property \"" + p.name + "\"");
        for (const MMBDocProperty& p : node.extraProperties) writeProperty(p, where + " property \"" + p.name + "\"");

        m_body.writeUnsigned(static_cast<uint32_t>(node.children.size()));
        for (size_t i = 0; i < node.children.size(); ++i) {
            // The path grows by the child's index, so an error in the third child of the root's
            // first child reads "root/0/2".
            writeNode(node.children[i], path + "/" + std::to_string(i), depth + 1);
        }
    }

    // A reference, so the document must outlive the encoder.
    const MMBDocument& m_doc;
    MMBBitWriter m_body;
    std::vector<std::string> m_strings;
    // Maps each text to its position in m_strings; writeString adds to both together.
    std::map<std::string, uint32_t> m_index;
    std::string m_error;
};

} // namespace

bool MMBLayoutWriter::write(const MMBDocument& document, std::vector<uint8_t>& out, std::string& error)
{
    Encoder encoder(document);
    return encoder.run(out, error);
}

} // namespace extension
} // namespace marmot
