/*
 * Turns the bytes of a layout file into a document in one forward pass: header, string table,
 * sequences, then the node tree. The parts must be read in this order, since names are indexes
 * into the string table and the header's version and script flag decide which later fields exist.
 * Errors collect in the shared cursor: loops stop once it has failed, and the run ends by turning
 * its state into a result and a reason.
 */
#include "extensions/MMBReader/MMBLayoutDecoder.h"

#include "extensions/MMBReader/MMBBitReader.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBPropertyType.h"

#include <vector>

namespace marmot {
namespace extension {

namespace {

// Lives for one decode call and holds the cursor and the string table that the read methods share.
class Decoder {
public:
    Decoder(const unsigned char* data, size_t size) : m_in(data, size) {}

    bool run(MMBDocument& doc, std::string& error)
    {
        if (!readHeader(doc) || !readStrings() || !readSequences(doc)) return failed(error);
        // Returns nothing, so a failure anywhere in the tree shows up through the cursor, tested
        // on the next line.
        readNode(doc, doc.root, 0);
        if (!m_in.ok()) return failed(error);
        return true;
    }

private:
    bool failed(std::string& error)
    {
        error = m_in.error();
        return false;
    }

    bool readHeader(MMBDocument& doc)
    {
        // Tested up front so that a tiny file gets this message and not the cursor's own about
        // reading past the end.
        if (m_in.size() < 4) {
            m_in.fail("too short for a layout file");
            return false;
        }
        unsigned char magic[4];
        for (unsigned char& c : magic) c = m_in.readByte();
        if (magic[0] != 'i' || magic[1] != 'b' || magic[2] != 'm' || magic[3] != 'm') {
            m_in.fail("not a layout file (no \"ibmm\" header)");
            return false;
        }
        doc.version = m_in.readUnsigned();
        // Older versions are accepted; readSequences skips the parts they lack.
        if (m_in.ok() && doc.version > static_cast<unsigned int>(kMMBVersion)) {
            m_in.fail("version " + std::to_string(doc.version) + " is above " + std::to_string(kMMBVersion));
        }
        doc.jsControlled = m_in.readBool();
        return m_in.ok();
    }

    bool readStrings()
    {
        unsigned int count = m_in.readUnsigned();
        // Each string takes at least its two length bytes.
        if (!m_in.checkCount(count, "string")) return false;
        // The count was held against the bytes left just above, so a corrupt count can't reserve a
        // huge table.
        m_strings.reserve(count);
        for (unsigned int i = 0; i < count && m_in.ok(); ++i) m_strings.push_back(m_in.readUTF8());
        return m_in.ok();
    }

    // Reads an index and returns a copy of that table entry. The result is empty after a failure,
    // but also for an empty entry, so callers tell the two apart by the cursor.
    std::string readCachedString()
    {
        unsigned int index = m_in.readUnsigned();
        if (!m_in.ok()) return std::string();
        if (index >= m_strings.size()) {
            m_in.fail("string index " + std::to_string(index) + " outside the table of " +
                      std::to_string(m_strings.size()) + " before byte " + std::to_string(m_in.position()));
            return std::string();
        }
        return m_strings[index];
    }

    // Reads one field for each letter of the layout, in order. A layout "FFB" takes two floats and
    // a byte and appends three fields.
    void readValue(std::vector<MMBDocField>& value, const char* layout)
    {
        for (const char* p = layout; *p && m_in.ok(); ++p) {
            MMBDocField f;
            f.kind = *p;
            switch (*p) {
            case 'F':
                f.f = m_in.readFloat();
                break;
            case 'U':
                // Kept in 64 bits, so 4294967295 stays positive and doesn't turn into -1.
                f.i = m_in.readUnsigned();
                break;
            case 'S':
                f.i = m_in.readSigned();
                break;
            case 'B':
                f.i = m_in.readByte();
                break;
            case 'Z':
                f.i = m_in.readBool() ? 1 : 0;
                break;
            case 'C':
                f.s = readCachedString();
                break;
            }
            value.push_back(std::move(f));
        }
    }

    bool readSequences(MMBDocument& doc)
    {
        unsigned int count = m_in.readUnsigned();
        if (!m_in.checkCount(count, "sequence")) return false;
        for (unsigned int i = 0; i < count && m_in.ok(); ++i) {
            MMBDocSequence seq;
            seq.duration = m_in.readFloat();
            seq.name = readCachedString();
            seq.id = m_in.readUnsigned();
            seq.chainedId = m_in.readSigned();
            // Files up to version 4 have no callback and sound channels: the next sequence follows
            // the chained id at once. Reading counts there would put the cursor out of step for
            // the rest of the file.
            if (doc.version > 4) {
                unsigned int n = m_in.readUnsigned();
                if (!m_in.checkCount(n, "callback keyframe")) return false;
                for (unsigned int k = 0; k < n && m_in.ok(); ++k) {
                    MMBDocCallbackKey key;
                    key.time = m_in.readFloat();
                    key.name = readCachedString();
                    key.target = m_in.readUnsigned();
                    seq.callbacks.push_back(key);
                }
                n = m_in.readUnsigned();
                if (!m_in.checkCount(n, "sound keyframe")) return false;
                for (unsigned int k = 0; k < n && m_in.ok(); ++k) {
                    MMBDocSoundKey key;
                    key.time = m_in.readFloat();
                    key.file = readCachedString();
                    key.pitch = m_in.readFloat();
                    key.pan = m_in.readFloat();
                    key.gain = m_in.readFloat();
                    seq.sounds.push_back(key);
                }
            }
            doc.sequences.push_back(std::move(seq));
        }
        // Stored once, after the last sequence.
        doc.autoPlayId = m_in.readSigned();
        return m_in.ok();
    }

    void readProperty(MMBDocProperty& p)
    {
        p.type = m_in.readUnsigned();
        p.name = readCachedString();
        p.platform = m_in.readByte();
        // The value carries no length of its own; the type just read decides how many fields
        // follow.
        readValue(p.value, mmbPropertyFieldLayout(p.type));
    }

    // Reads a node and, by recursion, its children, in the order class, member, animations,
    // properties, children. The document is passed for its script flag.
    void readNode(const MMBDocument& doc, MMBDocNode& node, int depth)
    {
        // Bounds the recursion, so a file of deeply nested nodes can't exhaust the stack. The root
        // is at depth 0, which allows kMMBMaxNodeDepth levels.
        if (depth >= kMMBMaxNodeDepth) {
            m_in.fail("nodes nested deeper than " + std::to_string(kMMBMaxNodeDepth));
            return;
        }
        node.className = readCachedString();
        if (doc.jsControlled) node.controller = readCachedString();
        node.memberType = m_in.readUnsigned();
        // The name is present in the file just when the type is not 0; reading it regardless would
        // swallow the next field.
        if (node.memberType != 0) node.memberName = readCachedString();

        unsigned int seqCount = m_in.readUnsigned();
        if (!m_in.checkCount(seqCount, "animated sequence")) return;
        for (unsigned int s = 0; s < seqCount && m_in.ok(); ++s) {
            MMBDocAnimSequence seq;
            seq.sequenceId = m_in.readUnsigned();
            unsigned int propCount = m_in.readUnsigned();
            if (!m_in.checkCount(propCount, "animated property")) return;
            for (unsigned int p = 0; p < propCount && m_in.ok(); ++p) {
                MMBDocAnimProperty prop;
                prop.name = readCachedString();
                prop.type = m_in.readUnsigned();
                unsigned int keyCount = m_in.readUnsigned();
                if (!m_in.checkCount(keyCount, "keyframe")) return;
                for (unsigned int k = 0; k < keyCount && m_in.ok(); ++k) {
                    MMBDocKeyframe key;
                    key.time = m_in.readFloat();
                    key.easing = m_in.readUnsigned();
                    // The option takes up bytes for some easing types and is absent for the
                    // others, which get 0.
                    key.easingOpt = mmbEasingHasOption(key.easing) ? m_in.readFloat() : 0.0f;
                    readValue(key.value, mmbKeyframeFieldLayout(prop.type));
                    prop.keyframes.push_back(std::move(key));
                }
                seq.properties.push_back(std::move(prop));
            }
            node.animations.push_back(std::move(seq));
        }

        // Both counts come before the first property: all the regular records follow, then the
        // extra ones.
        unsigned int regular = m_in.readUnsigned();
        unsigned int extra = m_in.readUnsigned();
        if (!m_in.checkCount(regular, "property") || !m_in.checkCount(extra, "extra property")) return;
        for (unsigned int i = 0; i < regular && m_in.ok(); ++i) {
            node.properties.emplace_back();
            readProperty(node.properties.back());
        }
        for (unsigned int i = 0; i < extra && m_in.ok(); ++i) {
            node.extraProperties.emplace_back();
            readProperty(node.extraProperties.back());
        }

        unsigned int childCount = m_in.readUnsigned();
        if (!m_in.checkCount(childCount, "child")) return;
        for (unsigned int i = 0; i < childCount && m_in.ok(); ++i) {
            // The child is created in place and then filled. Its own children go into its own
            // vector, so the reference stays valid during the recursion.
            node.children.emplace_back();
            readNode(doc, node.children.back(), depth + 1);
        }
    }

    MMBBitReader m_in;
    std::vector<std::string> m_strings;
};

} // namespace

bool MMBLayoutDecoder::decode(const unsigned char* data, size_t size, MMBDocument& out, std::string& error)
{
    // Clears what an earlier call left behind. After a failure the document holds whatever was
    // read up to that point, so use it only when the result is true.
    out = MMBDocument();
    Decoder decoder(data, size);
    return decoder.run(out, error);
}

} // namespace extension
} // namespace marmot
