#pragma once
// The design tool's binary container: a tree of named values (objects, arrays,
// texts, numbers, booleans) stored as fixed-size records that are read in place.
// Member names come from shared descriptor tables; every text lives in one string
// area. All integers are little-endian; the records are read byte by byte, so the
// buffer needs no alignment.
//
// ReadMarmotBinBuff checks the whole tree reachable from the root before it
// reports success: every record, descriptor and text a reader can reach through
// the node accessors lies inside the body, so a damaged file is refused up front
// instead of being read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace extension {

class MarmotLoader;

// Value types (the numbering of the JSON library's types).
enum {
    kMarmotNull = 0,
    kMarmotFalse = 1,
    kMarmotTrue = 2,
    kMarmotObject = 3,
    kMarmotArray = 4,
    kMarmotString = 5,
    kMarmotNumber = 6,
};

// 88 bytes at the start of a file.
struct stExpMarmotFileHeader {
    static const size_t kSize = 88;
    unsigned char raw[kSize];

    // Length of the body after inflation (only for a compressed body).
    uint32_t GetBodySize() const;
    // 0: the body follows the header as it is; else this many zlib bytes follow.
    uint32_t GetCompressedSize() const;
    uint32_t GetAttribDescOffset() const;
    uint32_t GetNodeOffset() const;
    uint32_t GetStringOffset() const;
};

// One member of an object kind: a type letter ('N' + type) and a name.
struct stExpMarmotAttribDesc {
    static const size_t kSize = 8;
    unsigned char raw[kSize];

    char GetTypeLetter() const { return static_cast<char>(raw[0]); }
    uint32_t GetNameOffset() const;
    const char* GetName(MarmotLoader* loader) const;
};

// One kind of object: its name and the list of its member names.
struct stExpMarmotObjectDesc {
    static const size_t kSize = 12;
    unsigned char raw[kSize];

    uint32_t GetNameOffset() const;
    uint32_t GetAttribListOffset() const;
    const char* GetName(MarmotLoader* loader) const;
    stExpMarmotAttribDesc* GetAttribDescArray(MarmotLoader* loader) const;
};

// One node of the tree; the children of a node are consecutive records.
struct stExpMarmotNode {
    static const size_t kSize = 16;
    unsigned char raw[kSize];

    int16_t GetObjectIndex() const;
    int16_t GetAttribIndex() const;
    uint32_t GetValueOffset() const;
    uint32_t GetChildOffset() const;

    int GetType(MarmotLoader* loader) const;
    const char* GetName(MarmotLoader* loader) const;
    // A text node holding "null" is cleared in the buffer on the first read and reads empty from then on.
    const char* GetValue(MarmotLoader* loader);
    // Members or elements; 0 for a plain array element, whose count byte holds its type.
    int GetChildNum() const;
    // The first child (child i is the i-th record from it); null without children.
    stExpMarmotNode* GetChildArray(MarmotLoader* loader) const;

    bool IsPlainElement() const { return GetObjectIndex() < 0 && GetAttribIndex() >= 0; }
};

static_assert(sizeof(stExpMarmotNode) == 16, "node records are 16 bytes");
static_assert(sizeof(stExpMarmotObjectDesc) == 12, "object descriptors are 12 bytes");
static_assert(sizeof(stExpMarmotAttribDesc) == 8, "attribute descriptors are 8 bytes");

class MarmotLoader {
public:
    MarmotLoader();
    ~MarmotLoader();
    MarmotLoader(const MarmotLoader&) = delete;
    MarmotLoader& operator=(const MarmotLoader&) = delete;

    // Maps size bytes of a writable buffer that must outlive the loader. False (with
    // getLastError()) for anything damaged; a loader that already holds a body keeps it.
    bool ReadMarmotBinBuff(char* buffer, size_t size);

    stExpMarmotFileHeader* GetFileHeader() const { return m_pFileHeader; }
    stExpMarmotNode* GetRootMarmotNode() const { return m_pRootNode; }
    stExpMarmotObjectDesc* GetMarmotObjectDescArray() const { return m_pObjectDescArray; }
    char* GetMemoryAddr_AttribDesc() const;
    char* GetMemoryAddr_MarmotNode() const;
    char* GetMemoryAddr_String() const;

    const std::string& getLastError() const { return m_lastError; }

private:
    bool fail(const std::string& why);
    bool validTextAt(uint32_t stringOffset) const;
    bool validRange(uint64_t start, uint64_t length) const;
    bool checkTree();

    stExpMarmotFileHeader* m_pFileHeader;
    stExpMarmotNode* m_pRootNode;
    stExpMarmotObjectDesc* m_pObjectDescArray;
    char* m_pBody;

    size_t m_bodySize;
    // Holds an inflated body; a stored body stays in the caller's buffer.
    std::vector<char> m_inflated;
    // Body position of the last zero byte, or -1: a text is terminated when it starts at or before it.
    long long m_lastZero;
    std::string m_lastError;
};

}  // namespace extension
}  // namespace marmot
