/*
 * Holds one finder function per template kind and passes each lookup to the finder of its kind.
 * The public functions check the kind before finderOf uses it as an array index. A finder has to
 * be registered before find can yield a record of that kind.
 */
#include "Classes/framework/utils/TemplateLookup.h"

#include "marmot/platform/MMCommon.h"

namespace {

TemplateLookup::Finder& finderOf(TemplateLookup::Kind kind)
{
    // A function-local static is built on first use, so registration works even during static
    // initialisation.
    static TemplateLookup::Finder finders[TemplateLookup::KindCount];
    return finders[kind];
}

bool validKind(TemplateLookup::Kind kind)
{
    return kind >= 0 && kind < TemplateLookup::KindCount;
}

}  // namespace

void TemplateLookup::setFinder(Kind kind, Finder finder)
{
    if (!validKind(kind)) return;
    finderOf(kind) = std::move(finder);
}

bool TemplateLookup::hasFinder(Kind kind)
{
    return validKind(kind) && static_cast<bool>(finderOf(kind));
}

bool TemplateLookup::find(Kind kind, const std::string& id, TemplateRecord& out, int variant)
{
    if (!hasFinder(kind)) {
        marmot::MMLog("TemplateLookup: no %s table, %s gives no record", validKind(kind) ? kindName(kind) : "such",
                      id.c_str());
        return false;
    }
    // Clears what an earlier lookup left in `out`. Without a finder the function has already
    // returned and `out` is untouched.
    out = TemplateRecord();
    if (finderOf(kind)(id, variant, out)) return true;
    marmot::MMLog("TemplateLookup: no %s template %s", kindName(kind), id.c_str());
    return false;
}

void TemplateLookup::reset()
{
    for (int k = 0; k < KindCount; ++k) finderOf(static_cast<Kind>(k)) = nullptr;
}

const char* TemplateLookup::kindName(Kind kind)
{
    switch (kind) {
    case Companion: return "companion";
    case SoulStone: return "soul-stone";
    case MagicItem: return "magic-item";
    case Equipment: return "equipment";
    case Item: return "item";
    case Mount: return "mount";
    case Talent: return "talent";
    case SecretArt: return "secret-art";
    default: return "unknown";
    }
}
