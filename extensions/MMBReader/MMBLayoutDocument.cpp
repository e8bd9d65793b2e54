/*
 * Compares layout documents field by field, builds blank values from a layout string, and searches
 * a node tree for a child its parent can't hold. Comparison works from the document down: vectors
 * compare their elements in order, so the same nodes in another order make a different document.
 */
#include "extensions/MMBReader/MMBLayoutDocument.h"

namespace marmot {
namespace extension {

// Compares the one member that the kind uses; the other two are ignored. Floats compare by value,
// so 0 equals -0 and a NaN equals nothing, itself included.
bool MMBDocField::operator==(const MMBDocField& o) const
{
    if (kind != o.kind) return false;
    switch (kind) {
    case 'F':
        return f == o.f;
    case 'C':
        return s == o.s;
    default:
        return i == o.i;
    }
}

bool MMBDocKeyframe::operator==(const MMBDocKeyframe& o) const
{
    return time == o.time && easing == o.easing && easingOpt == o.easingOpt && value == o.value;
}

bool MMBDocAnimProperty::operator==(const MMBDocAnimProperty& o) const
{
    return name == o.name && type == o.type && keyframes == o.keyframes;
}

bool MMBDocAnimSequence::operator==(const MMBDocAnimSequence& o) const
{
    return sequenceId == o.sequenceId && properties == o.properties;
}

bool MMBDocProperty::operator==(const MMBDocProperty& o) const
{
    return type == o.type && name == o.name && platform == o.platform && value == o.value;
}

bool MMBDocNode::operator==(const MMBDocNode& o) const
{
    // Comparing the children calls this operator again for each pair, down the tree.
    return className == o.className && controller == o.controller && memberType == o.memberType &&
           memberName == o.memberName && animations == o.animations && properties == o.properties &&
           extraProperties == o.extraProperties && children == o.children;
}

bool MMBDocCallbackKey::operator==(const MMBDocCallbackKey& o) const
{
    return time == o.time && name == o.name && target == o.target;
}

bool MMBDocSoundKey::operator==(const MMBDocSoundKey& o) const
{
    return time == o.time && file == o.file && pitch == o.pitch && pan == o.pan && gain == o.gain;
}

bool MMBDocSequence::operator==(const MMBDocSequence& o) const
{
    return duration == o.duration && name == o.name && id == o.id && chainedId == o.chainedId &&
           callbacks == o.callbacks && sounds == o.sounds;
}

bool MMBDocument::operator==(const MMBDocument& o) const
{
    return version == o.version && jsControlled == o.jsControlled && sequences == o.sequences &&
           autoPlayId == o.autoPlayId && root == o.root;
}

// Makes one field per letter, with the kind set and the rest at its defaults. A null or empty
// layout gives an empty value.
std::vector<MMBDocField> mmbEmptyValue(const char* layout)
{
    std::vector<MMBDocField> value;
    for (const char* p = layout; p && *p; ++p) {
        MMBDocField field;
        field.kind = *p;
        value.push_back(field);
    }
    return value;
}

namespace {

const char kBatchedClass[] = "MMSprite";

// Searches depth first and returns the first misfit. `batch` is the path of the label above, empty
// outside a batch. With a label at root, a sprite at root/0 and an MMNode below it at root/0/2,
// the sprite passes, the call for it gets batch "root", and root/0/2 is reported.
std::string unholdable(const MMBDocNode& node, const std::string& path, const std::string& batch)
{
    const bool batches = node.className == "MMLabelBMFont";
    for (size_t i = 0; i < node.children.size(); ++i) {
        const MMBDocNode& child = node.children[i];
        const std::string childPath = path + "/" + std::to_string(i);
        // The class name must match exactly, so a label inside a batch is refused too.
        if ((batches || !batch.empty()) && child.className != kBatchedClass) {
            const std::string why = batches ? "a bitmap-font label holds only sprites"
                                            : "a sprite in the batch of the bitmap-font label " + batch +
                                                  " holds only sprites";
            return childPath + " (" + child.className + ") under " + path + " (" + node.className + "): " + why;
        }
        // A label starts a batch under its own path; other nodes hand on the one they are in.
        const std::string found = unholdable(child, childPath, batches ? path : batch);
        if (!found.empty()) return found;
    }
    return std::string();
}

}  // namespace

std::string mmbUnholdableNode(const MMBDocNode& node, const std::string& path)
{
    return unholdable(node, path, std::string());
}

} // namespace extension
} // namespace marmot
