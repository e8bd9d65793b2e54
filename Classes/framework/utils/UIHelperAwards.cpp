// Award records of UIHelper: award texts ("kind:id:count", joined by "|"),
// wire award lists, and the detail popup of a tapped award.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Turns awards into records that screens can show and announces them by notification. Text goes
// through two separate parsers: the single-award one shares fillAward with the wire lists, while
// the array one and getAwardV split with sepAwardStr and keep their own switch over the kind. In
// each, the kind number picks the template table in which the id is looked up. Records start with
// one reference, which the builder hands to an array or the autorelease pool, or drops when
// nothing could be built; getAwardV leaves it to its caller. dealWithAward builds a wire list
// first and then posts it.
const char kPortraitFolder[] = "image/element/character/renwu/";

// Leading decimal number of a text as the C library reads it (0 when there is
// none), held at the type's limits instead of overflowing.
int64_t toInt64(const std::string& text)
{
    // strtoll stops at the first character that is no digit, so "30:5" reads as 30; getAwardByStr
    // relies on this when it passes the rest of the text after the first colon.
    errno = 0;
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Clamps instead of cutting off high bits: "3000000000" gives INT_MAX, not a negative number.
int toInt(const std::string& text)
{
    int64_t v = toInt64(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string decimal(int64_t v)
{
    return std::to_string(v);
}

// Pieces of a text between separators, empty pieces skipped.
std::vector<std::string> splitSkippingEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // A missing separator makes the end of the text the last boundary; start then becomes size
        // + 1, which ends the loop. Because empty pieces are dropped, later ones move up: "7::5"
        // split at ':' gives "7" and "5".
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

const char* word(const char* key)
{
    return UIHelper::word(key);
}

// Copies only what the template knows. Kind, count, display kind and the soul stone flag stay as
// the caller set them, so this may run before or after those are filled in.
void takeTemplate(AwardData* award, const TemplateRecord& record)
{
    award->name = record.name;
    award->code = record.code;
    award->quality = record.quality;
    award->description = record.description;
    award->typeId = record.typeId;
}

// The texts that differ between the award-text parser (fixed Chinese texts)
// and the wire parser (texts of the word table).
struct AwardTexts {
    std::string soulStoneSuffix;
    std::string fragment;
    std::string strength, raiseStrength;
    std::string energy, raiseEnergy;
    std::string challengeTimes, raiseChallengeTimes;
    std::string endurance, enduranceDescription;
    std::string wisdomCrystal, wisdomDescription;
};

const AwardTexts& literalTexts()
{
    // Built once on first use and shared by reference. The values are matched to the fields by
    // position, so their order must follow the declaration order in AwardTexts.
    static const AwardTexts texts = {
        "灵魂石", "碎片", "体力", "增加体力，多打几次副本", "精力", "增加精力", "挑战次数", "增加挑战次数",
        "魔力", "增加历练次数", "智慧结晶", "智慧的结晶，可以用来兑换甲级天书。",
    };
    return texts;
}

// Returned by value and looked up afresh on each call, because the word source is installed at
// start-up and can be replaced; a static copy could keep the empty texts from before that.
AwardTexts wordTexts()
{
    AwardTexts t;
    t.soulStoneSuffix = word("SoulStone");
    t.fragment = word("fragment");
    t.strength = word("Strength");
    t.raiseStrength = word("RaiseStrength");
    t.energy = word("Energey");
    t.raiseEnergy = word("RaiseEnergey");
    t.challengeTimes = word("ChallengeTimes");
    t.raiseChallengeTimes = word("RaiseChallengeTimes");
    t.endurance = word("Endurance");
    t.enduranceDescription = word("WantedTimes");
    t.wisdomCrystal = word("WisdomCrystal");
    t.wisdomDescription = word("ExchangeJiaBook");
    return t;
}

// For kinds that raise a value of the player and have no template: the texts come from the caller
// and the quality frame is fixed. The count is left as fillAward set it.
void fillPlayerValue(AwardData* award, const std::string& name, const std::string& code,
                     const std::string& description, const std::string& typeId)
{
    award->name = name;
    award->code = code;
    award->quality = "ic_004.png";
    award->description = description;
    award->typeId = typeId;
    award->isPlayerValue = 1;
}

// Fills a new record of `kind` as the single-award parser and the wire parser
// do; false when the kind has no builder or its template cannot be found.
// companionId is the companion of kind 10 (the wire takes it from the award's
// own companion record).
bool fillAward(AwardData* award, int kind, int64_t id, int count, int64_t companionId, const AwardTexts& texts)
{
    // These defaults are set before the lookup, so a record for which this returns false is
    // already partly filled; callers must release it and not show it.
    award->kind = kind;
    award->displayKind = "1";
    award->count = decimal(count);
    TemplateRecord record;
    switch (kind) {
    case 2:
        if (!TemplateLookup::find(TemplateLookup::SoulStone, decimal(id), record)) return false;
        takeTemplate(award, record);
        award->name = record.name + texts.soulStoneSuffix;
        award->displayKind = "0";
        award->isSoulStone = true;
        return true;
    case 3:
        if (!TemplateLookup::find(TemplateLookup::MagicItem, decimal(id), record)) return false;
        takeTemplate(award, record);
        // One piece whatever count the award carried; kind 10 does the same.
        award->count = "1";
        return true;
    case 5:
        if (!TemplateLookup::find(TemplateLookup::Equipment, decimal(id), record)) return false;
        takeTemplate(award, record);
        return true;
    case 7:
    case 101:
    case 104:
    case 105:
    case 106:
    case 109:
        if (!TemplateLookup::find(TemplateLookup::Item, decimal(id), record)) return false;
        takeTemplate(award, record);
        return true;
    case 8:
        if (!TemplateLookup::find(TemplateLookup::Mount, decimal(id), record, 0)) return false;
        takeTemplate(award, record);
        return true;
    case 10:
        // Uses companionId, not id: the text parser passes the same number for both, the wire
        // parser the type id of the award's npc record.
        if (!TemplateLookup::find(TemplateLookup::Companion, decimal(companionId), record)) return false;
        takeTemplate(award, record);
        award->count = "1";
        award->displayKind = "0";
        return true;
    case 12:
        // The id packs two numbers: all but the last digit is the magic item, the last digit the
        // fragment counted from 0. Id 1234 looks up item 123 and ends the name with fragment
        // number 5.
        if (!TemplateLookup::find(TemplateLookup::MagicItem, decimal(id / 10), record)) return false;
        takeTemplate(award, record);
        award->name = record.name + texts.fragment + decimal(id % 10 + 1);
        return true;
    case 102:
        fillPlayerValue(award, texts.strength, "", texts.raiseStrength, decimal(id));
        return true;
    case 103:
        // The type id stays empty here and for kinds 107 and 108, so the merging in dealWithAward
        // keeps such records apart instead of adding their counts.
        fillPlayerValue(award, texts.energy, "", texts.raiseEnergy, "");
        return true;
    case 107:
        fillPlayerValue(award, texts.challengeTimes, "ic_013.png", texts.raiseChallengeTimes, "");
        return true;
    case 108:
        fillPlayerValue(award, texts.endurance, "ic_013.png", texts.enduranceDescription, "");
        return true;
    case 110:
        fillPlayerValue(award, texts.wisdomCrystal, "ic_013.png", texts.wisdomDescription, decimal(id));
        return true;
    default:
        return false;
    }
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

}  // namespace

AwardData* UIHelper::getAwardByStr(std::string text)
{
    const size_t first = text.find(':');
    const size_t last = text.rfind(':');
    // Two different colons are required. For "7:30:5" they are at 1 and 4, giving kind 7, id 30
    // and count 5. The count is read after the last colon, so extra fields in between are ignored.
    if (first == std::string::npos || first == last) return nullptr;
    const int kind = toInt(text.substr(0, first));
    const int64_t id = toInt64(text.substr(first + 1));
    const int count = toInt(text.substr(last + 1));

    auto* award = new AwardData();
    if (!fillAward(award, kind, id, count, id, literalTexts())) {
        // Drops the only reference, which destroys the unfinished record; on success autorelease
        // hands that same reference to the pool.
        award->release();
        return nullptr;
    }
    award->autorelease();
    return award;
}

// Differs from the single-award parser: kinds 2 and 10 both read the companion table, kind 101 has
// fixed texts, and counts stay as written. Fields the text lacks read as 0.
void UIHelper::getAwardByStr(marmot::MMArray* array, const std::string& text)
{
    if (!array) return;
    int numbers[3] = {0, 0, 0};
    sepAwardStr(text, numbers);
    const int kind = numbers[0];
    const std::string id = decimal(numbers[1]);
    const std::string count = decimal(numbers[2]);

    auto* award = new AwardData();
    award->kind = kind;
    award->count = count;
    TemplateRecord record;
    bool made = false;
    switch (kind) {
    case 2:
    case 10:
        if (TemplateLookup::find(TemplateLookup::Companion, id, record)) {
            takeTemplate(award, record);
            award->displayKind = "0";
            award->isSoulStone = kind == 2;
            made = true;
        }
        break;
    case 3:
        made = TemplateLookup::find(TemplateLookup::MagicItem, id, record);
        break;
    case 5:
        made = TemplateLookup::find(TemplateLookup::Equipment, id, record);
        break;
    case 7:
        made = TemplateLookup::find(TemplateLookup::Item, id, record);
        break;
    case 8:
        made = TemplateLookup::find(TemplateLookup::Mount, id, record, 1);
        break;
    case 101:
        award->name = word("silver");
        award->code = "item026";
        award->quality = "ic_004.png";
        award->description = word("MoreSilverBetter");
        made = true;
        break;
    default:
        break;
    }
    // Kinds 2 and 10 have copied their template already, and kind 101 has no template, so copying
    // the empty record would wipe the name and code just set.
    if (made && kind != 2 && kind != 10 && kind != 101) takeTemplate(award, record);
    if (made) array->addObject(award);
    // The array holds its own reference to an added record, so this gives up only the local one; a
    // record that was not added is destroyed here.
    award->release();
}

int UIHelper::cutDownStr(marmot::MMArray* array, const std::string& text)
{
    std::vector<std::string> pieces = splitSkippingEmpty(text, '|');
    for (const std::string& piece : pieces) getAwardByStr(array, piece);
    // Counts pieces, not records: "7:1:2||9:1:1" returns 2 although kind 9 appends nothing.
    return static_cast<int>(pieces.size());
}

// The caller must provide room for three ints and preset them. Empty fields are skipped, not read
// as 0: "7::5" sets the first two slots to 7 and 5 and leaves the third alone.
void UIHelper::sepAwardStr(const std::string& text, int* numbers)
{
    if (!numbers) return;
    std::vector<std::string> pieces = splitSkippingEmpty(text, ':');
    for (size_t k = 0; k < pieces.size() && k < 3; ++k) numbers[k] = toInt(pieces[k]);
}

AwardV* UIHelper::getAwardV(const std::string& text)
{
    if (text.empty() || text == "0") return nullptr;
    auto* award = new AwardV();
    int numbers[3] = {0, 0, 0};
    sepAwardStr(text, numbers);
    award->count = decimal(numbers[2]);
    award->typeId = decimal(numbers[1]);
    award->kind = numbers[0];
    // Kind 0 is no kind: what a kind unknown to this client reads as. There
    // is nothing to show of it, not even its count.
    if (award->kind == 0) {
        award->release();
        return nullptr;
    }

    TemplateRecord record;
    // Kind 1 of getCodeByType checks that the sprite frame is loaded and falls back to a default
    // picture; kind 3, chosen for companions, only appends the suffix without checking.
    int iconKind = 1;
    bool found = false;
    switch (award->kind) {
    case 2:
    case 10:
        found = TemplateLookup::find(TemplateLookup::Companion, award->typeId, record);
        iconKind = 3;
        if (award->kind == 2) {
            award->soulStoneText = word("SoulStone");
            award->isSoulStone = true;
        }
        break;
    case 3:
        found = TemplateLookup::find(TemplateLookup::MagicItem, award->typeId, record);
        break;
    case 5:
        found = TemplateLookup::find(TemplateLookup::Equipment, award->typeId, record);
        break;
    case 7:
    case 101:
    case 104:
    case 105:
    case 106:
    case 109:
        found = TemplateLookup::find(TemplateLookup::Item, award->typeId, record);
        break;
    case 8:
        found = TemplateLookup::find(TemplateLookup::Mount, award->typeId, record, 0);
        break;
    default:
        break;
    }
    // Without a template the record is still returned, with kind, count and type id but no icon,
    // name or quality, so callers must be ready for empty texts.
    if (found) {
        award->icon = getCodeByType(iconKind, record.code, kPortraitFolder);
        award->name = record.name;
        award->quality = record.quality;
        award->description = record.description;
    }
    return award;
}

// Writes the form getAwardByStr reads: kind 7, id "30" and count 5 give "7:30:5". The id is
// inserted unchanged, so it must not contain a colon or "|".
std::string UIHelper::createAwardToString(int kind, const std::string& id, int count)
{
    return decimal(kind) + ":" + id + ":" + decimal(count);
}

void UIHelper::showInfoByEntityType(int kind, const std::string& id, int showType)
{
    // Comes before the switch, so the watcher also hears of kinds and ids for which no popup
    // opens.
    notifyEntityInfo(kind, id);
    switch (kind) {
    case 2:
        // The notification carries no id, so the companion has to be selected before it is posted.
        // Kind 2 uses show type 3 whatever the caller passed; kind 10 passes the caller's on.
        selectNpcInfo(3, id);
        centre()->postNotification("UIShowNPCInfo");
        break;
    case 3:
        centre()->postNotification("UIShowTemplateMagicInfo", marmot::MMString::create(id));
        break;
    case 5:
        centre()->postNotification("UIShowTemplateEquipeInfo", marmot::MMString::create(id));
        break;
    case 7: {
        const int64_t n = toInt64(id);
        // Items 40001 to 40005 open no popup, and neither does an id the item table lacks.
        if (n >= 40001 && n <= 40005) break;
        TemplateRecord record;
        if (!TemplateLookup::find(TemplateLookup::Item, id, record)) break;
        // An item that holds awards of its own opens the award list with that text. An empty or
        // one-character text such as "0" cannot be an award, so the item's own popup opens.
        if (record.awardToString.size() > 1) {
            centre()->postNotification("UIVIPAwardList", marmot::MMString::create(record.awardToString));
        } else {
            centre()->postNotification("UIShowTemplateItemInfo", marmot::MMString::create(id));
        }
        break;
    }
    case 8:
        centre()->postNotification("UIShowTemplateHorseInfo", marmot::MMString::create(id));
        break;
    case 10:
        selectNpcInfo(showType, id);
        centre()->postNotification("UIShowNPCInfo");
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- from the wire

marmot::MMArray* UIHelper::getAwardList(const google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards,
                                        marmot::MMArray* array)
{
    if (!array) return nullptr;
    // Looked up once for the whole list, not for each award.
    const AwardTexts texts = wordTexts();
    for (const Vx::Protocol::Award& wire : awards) {
        const Vx::Protocol::ShadowEntity& s = wire.shadowentity();
        auto* award = new AwardData();
        if (fillAward(award, static_cast<int>(wire.entitytype()), s.typeid_(), s.count(), wire.npc().typeid_(),
                      texts)) {
            array->addObject(award);
        }
        // Balances the new above on both paths: an added record lives on in the array, an unusable
        // one is destroyed.
        award->release();
    }
    return array;
}

void UIHelper::dealWithAward(const google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards,
                             marmot::MMArray* array, int mode)
{
    marmot::MMArray* list = array ? array : marmot::MMArray::create();
    // Keeps the list alive while observers run, even if one of them drops the caller's array; the
    // release at the end pairs with it.
    list->retain();
    getAwardList(awards, list);

    if (mode == 0) {
        centre()->postNotification("UIGetAwardRemind", list);
    } else if (mode == 1) {
        centre()->postNotification("UIReturnGiftTaken", list);
    } else if (mode == 2) {
        // One record per template, its count the sum; records without a type
        // id are different things and stay as they are, after the others.
        std::map<std::string, AwardData*> byType;
        std::vector<AwardData*> untyped;
        for (unsigned int i = 0; i < list->count(); ++i) {
            auto* award = dynamic_cast<AwardData*>(list->objectAtIndex(i));
            if (!award) continue;
            if (award->typeId.empty()) {
                untyped.push_back(award);
                continue;
            }
            auto it = byType.find(award->typeId);
            if (it == byType.end()) {
                byType.emplace(award->typeId, award);
            } else {
                // Adds to the first record of that type in place, so the caller's array shows the
                // sum as well: "3" and "4" leave "7" on the first record. The sum is made in 64
                // bits, so two counts at the int limit still fit.
                it->second->count = decimal(toInt64(it->second->count) + toInt64(award->count));
            }
        }
        marmot::MMArray* merged = marmot::MMArray::create();
        // Walks the map backwards, so type ids come in descending text order, not numeric order:
        // "9" stands before "10".
        for (auto it = byType.rbegin(); it != byType.rend(); ++it) merged->addObject(it->second);
        for (AwardData* award : untyped) merged->addObject(award);
        centre()->postNotification("UIGetAwardRemind", merged);
    }
    list->release();
}
