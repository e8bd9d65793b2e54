/*
 * Maps the binary container in place and checks it before it is read. ReadMarmotBinBuff finds the
 * body, either right behind the header or inflated into m_inflated, then checks the area offsets
 * and lets checkTree walk the nodes reachable from the root. The node and descriptor accessors do
 * no range checks of their own; they add stored offsets to the area addresses the loader gives, so
 * they depend on a successful load. A failed check goes through fail, which empties the loader
 * again.
 */
#include "extensions/MarmotStudio/Json/MarmotLoader.h"

#include <zlib.h>

#include <cstring>

namespace marmot {
namespace extension {

namespace {

// A compressed body larger than this is refused rather than allocated.
const uint32_t kMaxInflatedBody = 64u * 1024u * 1024u;

// Casts before shifting, because p[3] << 24 on a promoted int could run into its sign bit. The
// bytes 01 02 00 00 give 513.
uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// FF FF gives -1. The sign matters, since a negative index in a node means that it has none.
int16_t readI16(const unsigned char* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0]) | (static_cast<uint16_t>(p[1]) << 8));
}

char emptyText[1] = {0};

}  // namespace

uint32_t stExpMarmotFileHeader::GetBodySize() const { return readU32(raw + 64); }
uint32_t stExpMarmotFileHeader::GetCompressedSize() const { return readU32(raw + 68); }
uint32_t stExpMarmotFileHeader::GetAttribDescOffset() const { return readU32(raw + 76); }
uint32_t stExpMarmotFileHeader::GetNodeOffset() const { return readU32(raw + 80); }
uint32_t stExpMarmotFileHeader::GetStringOffset() const { return readU32(raw + 84); }

uint32_t stExpMarmotAttribDesc::GetNameOffset() const { return readU32(raw + 4); }

const char* stExpMarmotAttribDesc::GetName(MarmotLoader* loader) const
{
    return loader->GetMemoryAddr_String() + GetNameOffset();
}

uint32_t stExpMarmotObjectDesc::GetNameOffset() const { return readU32(raw + 4); }
// A byte offset into the attribute area, not an index.
uint32_t stExpMarmotObjectDesc::GetAttribListOffset() const { return readU32(raw + 8); }

const char* stExpMarmotObjectDesc::GetName(MarmotLoader* loader) const
{
    return loader->GetMemoryAddr_String() + GetNameOffset();
}

stExpMarmotAttribDesc* stExpMarmotObjectDesc::GetAttribDescArray(MarmotLoader* loader) const
{
    return reinterpret_cast<stExpMarmotAttribDesc*>(loader->GetMemoryAddr_AttribDesc() + GetAttribListOffset());
}

int16_t stExpMarmotNode::GetObjectIndex() const { return readI16(raw + 0); }
int16_t stExpMarmotNode::GetAttribIndex() const { return readI16(raw + 2); }
uint32_t stExpMarmotNode::GetValueOffset() const { return readU32(raw + 8); }
uint32_t stExpMarmotNode::GetChildOffset() const { return readU32(raw + 12); }

// The two indexes pick the case. With both, the type comes from the descriptor's letter, so 'S'
// gives 5, a text. With only an object index the node is an object, with only an attribute index a
// plain element whose type is in raw[4], and with neither an array. A boolean is then settled by
// its text, so an empty text reads as true.
int stExpMarmotNode::GetType(MarmotLoader* loader) const
{
    const int16_t objectIndex = GetObjectIndex();
    const int16_t attribIndex = GetAttribIndex();
    int type;
    if (objectIndex >= 0 && attribIndex >= 0) {
        const stExpMarmotObjectDesc& desc = loader->GetMarmotObjectDescArray()[objectIndex];
        type = desc.GetAttribDescArray(loader)[attribIndex].GetTypeLetter() - 'N';
    } else if (objectIndex >= 0) {
        type = kMarmotObject;
    } else if (attribIndex >= 0) {
        type = raw[4];
    } else {
        type = kMarmotArray;
    }
    if (type == kMarmotFalse || type == kMarmotTrue) {
        // The stored text decides: only a leading '0' is false.
        const char* text = loader->GetMemoryAddr_String() + GetValueOffset();
        type = (text[0] == '0') ? kMarmotFalse : kMarmotTrue;
    }
    return type;
}

// Uses the same four cases as GetType. A node with only an object index is named by its value
// text, or by its descriptor when that is empty. A plain element has no children, so its child
// offset field leads to its name instead.
const char* stExpMarmotNode::GetName(MarmotLoader* loader) const
{
    const int16_t objectIndex = GetObjectIndex();
    const int16_t attribIndex = GetAttribIndex();
    char* strings = loader->GetMemoryAddr_String();
    if (objectIndex >= 0 && attribIndex >= 0) {
        const stExpMarmotObjectDesc& desc = loader->GetMarmotObjectDescArray()[objectIndex];
        return desc.GetAttribDescArray(loader)[attribIndex].GetName(loader);
    }
    if (objectIndex >= 0) {
        const char* value = strings + GetValueOffset();
        if (value[0] != 0) return value;
        return loader->GetMarmotObjectDescArray()[objectIndex].GetName(loader);
    }
    if (attribIndex >= 0) return strings + GetChildOffset();
    return strings + GetValueOffset();
}

const char* stExpMarmotNode::GetValue(MarmotLoader* loader)
{
    char* text = loader->GetMemoryAddr_String() + GetValueOffset();
    // The type test leaves a "null" of another type as it is. The write goes into the shared
    // string area, so other nodes with this value offset read empty afterwards too.
    if (std::strcmp(text, "null") == 0 && GetType(loader) == kMarmotString) text[0] = 0;
    return text;
}

int stExpMarmotNode::GetChildNum() const { return IsPlainElement() ? 0 : raw[4]; }

stExpMarmotNode* stExpMarmotNode::GetChildArray(MarmotLoader* loader) const
{
    // Must come first: for a plain element the child offset leads into the string area, not to
    // records.
    if (GetChildNum() == 0) return nullptr;
    return reinterpret_cast<stExpMarmotNode*>(loader->GetMemoryAddr_MarmotNode() + GetChildOffset());
}

MarmotLoader::MarmotLoader()
    : m_pFileHeader(nullptr),
      m_pRootNode(nullptr),
      m_pObjectDescArray(nullptr),
      m_pBody(nullptr),
      m_bodySize(0),
      m_lastZero(-1)
{
}

MarmotLoader::~MarmotLoader() = default;

// The offsets come from the header, which stays in the caller's buffer even when the body was
// inflated, so that buffer is needed in both cases.
char* MarmotLoader::GetMemoryAddr_AttribDesc() const
{
    return m_pBody ? m_pBody + m_pFileHeader->GetAttribDescOffset() : emptyText;
}

char* MarmotLoader::GetMemoryAddr_MarmotNode() const
{
    return m_pBody ? m_pBody + m_pFileHeader->GetNodeOffset() : emptyText;
}

char* MarmotLoader::GetMemoryAddr_String() const
{
    return m_pBody ? m_pBody + m_pFileHeader->GetStringOffset() : emptyText;
}

// Returns false so that a caller can fail in one statement. Clearing m_pBody lets a later
// ReadMarmotBinBuff start afresh.
bool MarmotLoader::fail(const std::string& why)
{
    m_lastError = why;
    m_pFileHeader = nullptr;
    m_pRootNode = nullptr;
    m_pObjectDescArray = nullptr;
    m_pBody = nullptr;
    m_bodySize = 0;
    m_inflated.clear();
    m_lastZero = -1;
    return false;
}

// Subtracts instead of adding, so huge values cannot wrap. In a 100-byte body, start 96 with
// length 16 fails because only 4 bytes are left.
bool MarmotLoader::validRange(uint64_t start, uint64_t length) const
{
    return start <= m_bodySize && length <= m_bodySize - start;
}

// With the last zero at 97, a text at 97 is valid and empty, while one at 98 would have no end.
// The 64-bit sum keeps two large offsets from wrapping to a small one.
bool MarmotLoader::validTextAt(uint32_t stringOffset) const
{
    const uint64_t pos = static_cast<uint64_t>(m_pFileHeader->GetStringOffset()) + stringOffset;
    return pos < m_bodySize && static_cast<long long>(pos) <= m_lastZero;
}

bool MarmotLoader::ReadMarmotBinBuff(char* buffer, size_t size)
{
    if (m_pBody) return true;
    m_lastError.clear();
    if (!buffer || size < stExpMarmotFileHeader::kSize) {
        return fail("file of " + std::to_string(size) + " bytes is shorter than its 88-byte header");
    }
    m_pFileHeader = reinterpret_cast<stExpMarmotFileHeader*>(buffer);
    const uint32_t compressedSize = m_pFileHeader->GetCompressedSize();
    if (compressedSize != 0) {
        const uint32_t bodySize = m_pFileHeader->GetBodySize();
        if (compressedSize > size - stExpMarmotFileHeader::kSize) {
            return fail("compressed body of " + std::to_string(compressedSize) + " bytes runs past the file");
        }
        if (bodySize == 0 || bodySize > kMaxInflatedBody) {
            return fail("inflated body size " + std::to_string(bodySize) + " is out of range");
        }
        m_inflated.assign(bodySize, 0);
        uLongf inflatedSize = bodySize;
        int rc = uncompress(reinterpret_cast<Bytef*>(m_inflated.data()), &inflatedSize,
                            reinterpret_cast<const Bytef*>(buffer + stExpMarmotFileHeader::kSize), compressedSize);
        if (rc != Z_OK) return fail("body does not inflate (zlib error " + std::to_string(rc) + ")");
        // The stream may hold less than the header says, and the bounds must use the real length.
        // A stream that holds more makes uncompress fail.
        m_inflated.resize(inflatedSize);
        m_pBody = m_inflated.data();
        m_bodySize = m_inflated.size();
    } else {
        m_pBody = buffer + stExpMarmotFileHeader::kSize;
        m_bodySize = size - stExpMarmotFileHeader::kSize;
    }
    // Object descriptors start at the body's first byte; the other three areas have offsets in the
    // header.
    m_pObjectDescArray = reinterpret_cast<stExpMarmotObjectDesc*>(m_pBody);

    const uint32_t attribOffset = m_pFileHeader->GetAttribDescOffset();
    const uint32_t nodeOffset = m_pFileHeader->GetNodeOffset();
    const uint32_t stringOffset = m_pFileHeader->GetStringOffset();
    if (attribOffset > m_bodySize || nodeOffset > m_bodySize || stringOffset > m_bodySize) {
        return fail("an area offset lies past the " + std::to_string(m_bodySize) + "-byte body");
    }
    // With the test above, this gives checkTree a node area inside the body and space for at least
    // one record.
    if (!validRange(nodeOffset, stExpMarmotNode::kSize)) return fail("no root node");

    m_lastZero = -1;
    // Stops at the start of the string area, so a zero in front of it does not count. If none is
    // found, m_lastZero stays -1 and validTextAt refuses every text.
    for (size_t i = m_bodySize; i > stringOffset; --i) {
        if (m_pBody[i - 1] == 0) {
            m_lastZero = static_cast<long long>(i - 1);
            break;
        }
    }
    m_pRootNode = reinterpret_cast<stExpMarmotNode*>(m_pBody + nodeOffset);
    if (!checkTree()) return false;
    return true;
}

// Walks depth first with its own stack, so deep nesting costs heap and not call stack. Each record
// is tested for what GetType, GetName, GetValue and GetChildArray later read through it.
bool MarmotLoader::checkTree()
{
    const uint64_t nodeArea = m_pFileHeader->GetNodeOffset();
    const uint64_t attribArea = m_pFileHeader->GetAttribDescOffset();
    // A sound tree visits each record once; more visits mean shared or looping children.
    const uint64_t maxVisits = (m_bodySize - nodeArea) / stExpMarmotNode::kSize;
    uint64_t visits = 0;

    auto checkObjectDesc = [&](int16_t index, std::string& why) -> const stExpMarmotObjectDesc* {
        const uint64_t at = static_cast<uint64_t>(index) * stExpMarmotObjectDesc::kSize;
        if (!validRange(at, stExpMarmotObjectDesc::kSize)) {
            why = "object descriptor " + std::to_string(index) + " lies past the body";
            return nullptr;
        }
        const stExpMarmotObjectDesc* desc = &m_pObjectDescArray[index];
        if (!validTextAt(desc->GetNameOffset())) {
            why = "object descriptor " + std::to_string(index) + " has no name text";
            return nullptr;
        }
        return desc;
    };

    std::vector<const stExpMarmotNode*> pending{m_pRootNode};
    while (!pending.empty()) {
        const stExpMarmotNode* node = pending.back();
        pending.pop_back();
        if (++visits > maxVisits) return fail("node tree shares or loops through its records");

        std::string why;
        const int16_t objectIndex = node->GetObjectIndex();
        const int16_t attribIndex = node->GetAttribIndex();
        // Checked whatever the node's kind, since GetValue reads this text without looking at the
        // kind first.
        if (!validTextAt(node->GetValueOffset())) return fail("a node's value text lies outside the string area");
        if (objectIndex >= 0) {
            const stExpMarmotObjectDesc* desc = checkObjectDesc(objectIndex, why);
            if (!desc) return fail(why);
            if (attribIndex >= 0) {
                // For example, an attribute area at 240, a list offset of 16 and index 2 give 240
                // + 16 + 2 * 8 = 272.
                const uint64_t at = attribArea + desc->GetAttribListOffset() +
                                    static_cast<uint64_t>(attribIndex) * stExpMarmotAttribDesc::kSize;
                if (!validRange(at, stExpMarmotAttribDesc::kSize)) {
                    return fail("attribute " + std::to_string(attribIndex) + " of object descriptor " +
                                std::to_string(objectIndex) + " lies past the body");
                }
                const stExpMarmotAttribDesc* attrib = reinterpret_cast<const stExpMarmotAttribDesc*>(m_pBody + at);
                const char letter = attrib->GetTypeLetter();
                // Keeps the type that GetType derives from the letter within 0 to 6.
                if (letter < 'N' || letter > 'T') return fail(std::string("unknown member type letter"));
                if (!validTextAt(attrib->GetNameOffset())) return fail("a member name lies outside the string area");
            }
        } else if (attribIndex >= 0) {
            if (node->raw[4] > kMarmotNumber) return fail("unknown array element type");
            if (!validTextAt(node->GetChildOffset())) return fail("an element name lies outside the string area");
            continue;
        }
        const int count = node->GetChildNum();
        if (count == 0) continue;
        const uint64_t first = nodeArea + node->GetChildOffset();
        if (!validRange(first, static_cast<uint64_t>(count) * stExpMarmotNode::kSize)) {
            return fail(std::to_string(count) + " children run past the body");
        }
        // Counts the waiting nodes too, which bounds the stack. With space for 50 records, 30
        // visited and 10 waiting, a node with 11 children is refused.
        if (visits + pending.size() + static_cast<uint64_t>(count) > maxVisits) {
            return fail("node tree shares or loops through its records");
        }
        // Pushed backwards so that the first child is popped first.
        for (int i = count - 1; i >= 0; --i) {
            pending.push_back(reinterpret_cast<const stExpMarmotNode*>(m_pBody + first + i * stExpMarmotNode::kSize));
        }
    }
    return true;
}

}  // namespace extension
}  // namespace marmot
