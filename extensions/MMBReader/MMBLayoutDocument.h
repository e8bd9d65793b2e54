#pragma once
// A layout file as plain data, the form in which the layout compiler writes
// and decodes files (MMBLayoutWriter, MMBLayoutDecoder, MMBLayoutJson).
// Strings are held as text; the string table is made when writing.
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace extension {

// One field of a value; `kind` is a layout letter of MMBPropertyType.h.
struct MMBDocField {
    char kind = 'F';
    float f = 0.0f;   // F
    int64_t i = 0;    // U, S, B, Z
    std::string s;    // C

    bool operator==(const MMBDocField& o) const;
};

struct MMBDocKeyframe {
    float time = 0.0f;
    unsigned int easing = 1;
    float easingOpt = 0.0f;  // kept for easing types 2 to 7
    std::vector<MMBDocField> value;

    bool operator==(const MMBDocKeyframe& o) const;
};

struct MMBDocAnimProperty {
    std::string name;
    unsigned int type = 0;
    std::vector<MMBDocKeyframe> keyframes;

    bool operator==(const MMBDocAnimProperty& o) const;
};

struct MMBDocAnimSequence {
    unsigned int sequenceId = 0;
    std::vector<MMBDocAnimProperty> properties;

    bool operator==(const MMBDocAnimSequence& o) const;
};

struct MMBDocProperty {
    unsigned int type = 0;
    std::string name;
    unsigned int platform = 0;
    std::vector<MMBDocField> value;

    bool operator==(const MMBDocProperty& o) const;
};

struct MMBDocNode {
    std::string className;
    std::string controller;        // JS-controlled files only
    unsigned int memberType = 0;   // 0 none, 1 document root, 2 owner
    std::string memberName;
    std::vector<MMBDocAnimSequence> animations;
    std::vector<MMBDocProperty> properties;
    std::vector<MMBDocProperty> extraProperties;
    std::vector<MMBDocNode> children;

    bool operator==(const MMBDocNode& o) const;
};

struct MMBDocCallbackKey {
    float time = 0.0f;
    std::string name;
    unsigned int target = 0;

    bool operator==(const MMBDocCallbackKey& o) const;
};

struct MMBDocSoundKey {
    float time = 0.0f;
    std::string file;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;

    bool operator==(const MMBDocSoundKey& o) const;
};

struct MMBDocSequence {
    float duration = 0.0f;
    std::string name;
    unsigned int id = 0;
    int chainedId = -1;
    std::vector<MMBDocCallbackKey> callbacks;  // version 5 and above
    std::vector<MMBDocSoundKey> sounds;        // version 5 and above

    bool operator==(const MMBDocSequence& o) const;
};

struct MMBDocument {
    unsigned int version = 5;
    bool jsControlled = false;
    std::vector<MMBDocSequence> sequences;
    int autoPlayId = -1;
    MMBDocNode root;

    bool operator==(const MMBDocument& o) const;
};

// The first node under `node` (named `path`, "root" for a document's root)
// that its parent cannot hold, as "root/0 (MMNode) under root
// (MMLabelBMFont): ..." with the reason; "" when every node can be held. A
// bitmap-font label draws its children in its one batch: it holds sprites
// only, and so does every sprite under it (a batched sprite takes sprites
// only). The layout compiler and the reader refuse such a file.
std::string mmbUnholdableNode(const MMBDocNode& node, const std::string& path = "root");

// Value fields of the given layout, all zero; for building values in code.
std::vector<MMBDocField> mmbEmptyValue(const char* layout);

} // namespace extension
} // namespace marmot
