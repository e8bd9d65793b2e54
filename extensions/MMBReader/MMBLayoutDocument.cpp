#include "extensions/MMBReader/MMBLayoutDocument.h"

namespace marmot {
namespace extension {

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

} // namespace extension
} // namespace marmot
