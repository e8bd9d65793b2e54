/*
 * Loads the talent table and works out which relation links of companions are active. A demand
 * text is split into groups of alternative type ids, and each group is matched against the
 * signed-in player's lineup and temple protectors. The listing for one companion goes through that
 * test, while the two team queries only ask whether a lineup member's demand mentions a given
 * type. Activity is not stored, so answers follow the player's current state. New lists and
 * records are autoreleased and must be retained by a caller that keeps them.
 */
#include "Classes/main/manager/TalentManager.h"

#include <cstdlib>
#include <vector>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/PerfectMatchActiveData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/Talent.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

namespace {

const char kGroupSeparator[] = "\xEF\xBC\x8C";  // the full-width comma

// The non-empty pieces of `text` between separators.
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // With separator ":", the text "a::b" gives "a" at start 0, an empty piece that is skipped at
    // start 2, and "b" at start 3; start then becomes 5 and the loop ends. The separator must not
    // be empty, since start would stop advancing.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

std::vector<std::vector<std::string>> groupsOf(const std::string& demand)
{
    std::vector<std::vector<std::string>> groups;
    // "3:5，7" becomes {{3, 5}, {7}}. A group holding nothing but ":" stays in the result as an
    // empty group, which no companion can satisfy.
    for (const std::string& group : split(demand, kGroupSeparator)) groups.push_back(split(group, ":"));
    return groups;
}

std::string textAt(marmot::MMArray* list, int index)
{
    // An index outside the list gives an empty text, so callers can ask for a link that has no
    // entry.
    if (list == nullptr || index < 0 || static_cast<unsigned int>(index) >= list->count()) return std::string();
    auto* text = dynamic_cast<marmot::MMString*>(list->objectAtIndex(static_cast<unsigned int>(index)));
    return text ? text->getString() : std::string();
}

bool isTypeOneLink(NPC* npc, int link)
{
    return strtoi(textAt(npc->getPerfectMatchTypeArr(), link)) == 1;
}

bool hasType(marmot::MMArray* companions, const std::string& typeId)
{
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(companions, object)
    {
        auto* npc = dynamic_cast<NPC*>(object);
        if (npc && npc->typeId == typeId) return true;
    }
    return false;
}

bool demandNames(const std::string& demand, const std::string& typeId)
{
    // It is enough that one group lists the id as an alternative; whether the link is active plays
    // no part.
    for (const auto& group : groupsOf(demand)) {
        for (const std::string& id : group) {
            if (id == typeId) return true;
        }
    }
    return false;
}

marmot::MMArray* lineupOfMe()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? me->getEquipNpcList(false, 1) : nullptr;
}

PerfectMatchActiveData* makeRecord(const std::string& ownerName, const std::string& relationName)
{
    auto* record = new PerfectMatchActiveData();
    record->ownerName = ownerName;
    record->relationName = relationName;
    // Hands the reference from new to the autorelease pool; adding the record to an array keeps it
    // alive.
    record->autorelease();
    return record;
}

}  // namespace

TalentManager::~TalentManager()
{
    MM_SAFE_RELEASE(m_talents);
}

void TalentManager::initTalent(CSVFile*, ConfigHelper* helper)
{
    if (m_talents == nullptr) {
        m_talents = marmot::MMDictionary::create();
        m_talents->retain();
    }
    ConfigHelper own;
    ConfigHelper* reader = helper ? helper : &own;
    // On failure the table stays as it was, and this call does not install the finder below.
    if (reader->analysis("config/XTalent.csv") == nullptr) {
        marmot::MMLog("TalentManager: cannot read config/XTalent.csv");
        return;
    }
    while (reader->CSVReadNextRow()) {
        auto* talent = new Talent();
        reader->CSVRead("id", talent->id);
        reader->CSVRead("inbornName", talent->inbornName);
        reader->CSVRead("description", talent->description);
        reader->CSVRead("inbornType", talent->inbornType);
        reader->CSVRead("quality", talent->quality);
        reader->CSVRead("addFighting", talent->addFighting);
        m_talents->setObject(talent, talent->id);
        talent->release();
    }
    reader->close();
    // The finder captures nothing and looks the manager up on each call instead of holding a
    // pointer to it. It fills `out` only when the id is known.
    TemplateLookup::setFinder(TemplateLookup::Talent, [](const std::string& id, int, TemplateRecord& out) {
        Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID(id);
        if (talent == nullptr) return false;
        out.name = talent->inbornName;
        out.quality = talent->quality;
        out.description = talent->description;
        out.typeId = talent->id;
        return true;
    });
}

Talent* TalentManager::getTalentByTypeID(std::string id)
{
    return m_talents ? dynamic_cast<Talent*>(m_talents->objectForKey(id)) : nullptr;
}

marmot::MMArray* TalentManager::getArrOfOneNeedPerfectMatch(std::string group)
{
    auto* ids = marmot::MMArray::create();
    for (const std::string& id : split(group, ":")) ids->addObject(marmot::MMString::create(id));
    return ids;
}

bool TalentManager::isActiveOnePerfectMatch(std::string demand)
{
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* lineup = me ? me->getEquipNpcList(false, 1) : nullptr;
    marmot::MMArray* protectors = me ? me->getTempleHufaNPC() : nullptr;
    const auto groups = groupsOf(demand);
    // Without this, an empty demand would skip the loop and count as active.
    if (groups.empty()) return false;
    // Every group must be met, but one id is enough to meet a group. For "3:5，7", a lineup
    // companion of type 5 and a protector of type 7 make the link active; without the 7 the second
    // group fails.
    for (const auto& group : groups) {
        bool met = false;
        for (const std::string& id : group) {
            if (hasType(lineup, id) || hasType(protectors, id)) {
                met = true;
                break;
            }
        }
        if (!met) return false;
    }
    return true;
}

PerfectMatchActiveData* TalentManager::getPerfectMatchActiveData(std::string relationName, std::string demand,
                                                                 TALENT_ACTIVE_TYPE kind, NPC* owner)
{
    const bool active = isActiveOnePerfectMatch(demand);
    // Kind 0 passes both tests, so the record is made in either state.
    if ((kind == 1 && !active) || (kind == 2 && active)) return nullptr;
    return makeRecord(owner ? owner->name : std::string(), relationName);
}

marmot::MMArray* TalentManager::getPerfectMatchActiveDataOfNpc(NPC* npc, TALENT_ACTIVE_TYPE kind)
{
    if (npc == nullptr) return nullptr;
    auto* records = marmot::MMArray::create();
    // The link number indexes the type, demand and relation name alike. Skipped links leave no
    // gap: if only links 0 and 3 qualify, they become records 0 and 1.
    for (int link = 0; link < 6; ++link) {
        if (!isTypeOneLink(npc, link)) continue;
        marmot::MMString* relation = npc->getRelationNameByIndex(link);
        PerfectMatchActiveData* record =
            getPerfectMatchActiveData(relation ? relation->getString() : std::string(),
                                      textAt(npc->getPerfectMatchActiveNeedArr(), link), kind, npc);
        if (record) records->addObject(record);
    }
    return records;
}

bool TalentManager::canActivePerfectMatchInTeam(NPC* npc)
{
    if (npc == nullptr) return false;
    marmot::MMObject* object = nullptr;
    // Temple protectors are not searched here, and the companion itself is not left out if it
    // stands in the lineup.
    MMARRAY_FOREACH(lineupOfMe(), object)
    {
        auto* member = dynamic_cast<NPC*>(object);
        if (member == nullptr) continue;
        for (int link = 0; link < 6; ++link) {
            if (isTypeOneLink(member, link) &&
                demandNames(textAt(member->getPerfectMatchActiveNeedArr(), link), npc->typeId)) {
                return true;
            }
        }
    }
    return false;
}

marmot::MMArray* TalentManager::getActivePerfectMatchDataArr(marmot::MMArray* out, NPC* npc)
{
    if (out == nullptr || npc == nullptr) return out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(lineupOfMe(), object)
    {
        auto* member = dynamic_cast<NPC*>(object);
        if (member == nullptr) continue;
        for (int link = 0; link < 6; ++link) {
            if (!isTypeOneLink(member, link) ||
                !demandNames(textAt(member->getPerfectMatchActiveNeedArr(), link), npc->typeId)) {
                continue;
            }
            marmot::MMString* relation = member->getRelationNameByIndex(link);
            // The record carries the lineup member's name, not that of `npc`. A member with two
            // matching links adds two records.
            out->addObject(makeRecord(member->name, relation ? relation->getString() : std::string()));
        }
    }
    return out;
}
