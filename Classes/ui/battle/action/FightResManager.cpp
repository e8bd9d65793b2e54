/*
 * Chooses the armature names for battle effects and loads or unloads their files. Before a battle,
 * initRes walks the rounds, their actions and the nested consequences, and loads what each will
 * need. The players later ask the same naming functions for the short name, so a name played
 * matches a file loaded. Magic ids and extra names are remembered, both to skip repeated loads and
 * to let removeAllRes rebuild the paths it unloads.
 */
#include "Classes/ui/battle/action/FightResManager.h"

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"

#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/mmUtils.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

FightResManager* s_instance = nullptr;

// A static inside the function is built on first use, and an observer set here stays in place when
// end() drops the instance.
FightResManager::LoadObserver& loadObserver()
{
    static FightResManager::LoadObserver observer;
    return observer;
}

// Indexed by the number in a secret art's code minus one. Several entries share an effect, but
// entry 11 is the only one with its name, which mifaBuqu relies on.
const char* const kMifaNames[15] = {
    "eft_zhandou_lianji",      "eft_zhandou_buffjiagong", "eft_zhandou_buffjiafang",  "eft_zhandou_baoji",
    "eft_zhandou_poji",        "eft_zhandou_buffjiangong", "eft_zhandou_buffjianfang", "eft_zhandou_buffjiagong",
    "eft_zhandou_buffjiafang", "eft_zhandou_buffjiagong", "eft_zhandou_buffjiafang",  "eft_zhandou_buqu",
    "eft_zhandou_lianji",      "eft_zhandou_buffjiagong", "eft_zhandou_buffjiafang",
};

const char* const kRowWords[3] = {"huo", "du", "lei"};
// The order runs backwards: quality index 0 gives "04" and index 3 gives "01".
const char* const kQualitySuffix[4] = {"04", "03", "02", "01"};

std::string decimal(int64_t value)
{
    // A sign, 19 digits and the closing null need 21 bytes at most.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    return text;
}

template <typename T>
void forEach(marmot::MMArray* array, const std::function<void(T*)>& visit)
{
    if (!array) return;
    for (unsigned int i = 0; i < array->count(); ++i) {
        // Elements of another type are skipped, and a null array is treated like an empty one.
        if (auto* element = dynamic_cast<T*>(array->objectAtIndex(i))) visit(element);
    }
}

}  // namespace

FightResManager* FightResManager::getInstance()
{
    if (!s_instance) s_instance = new FightResManager();
    return s_instance;
}

void FightResManager::end()
{
    if (!s_instance) return;
    // The files are unloaded first, while the instance still holds the lists of what it loaded. A
    // later getInstance starts with a new, empty instance.
    s_instance->removeAllRes();
    s_instance->release();
    s_instance = nullptr;
}

void FightResManager::setLoadObserver(LoadObserver observer)
{
    loadObserver() = std::move(observer);
}

void FightResManager::load(const std::string& path)
{
    if (auto* manager = marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()) {
        manager->addArmatureFileInfo(path.c_str());
    }
    // The observer hears of the load even when there is no data manager; an unset observer is
    // skipped.
    if (loadObserver()) loadObserver()(path, true);
}

void FightResManager::unload(const std::string& path)
{
    if (auto* manager = marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()) {
        manager->removeArmatureFileInfo(path.c_str());
    }
    if (loadObserver()) loadObserver()(path, false);
}

void FightResManager::initRes(marmot::MMArray* rounds)
{
    forEach<DT_BattleRoundResult>(rounds, [this](DT_BattleRoundResult* round) {
        initMifaRes(round->getPreBuffEffect());
        forEach<DT_BattleActionResult>(round->getTurns(), [this](DT_BattleActionResult* a) { initActionRes(a); });
    });
}

// An action, then its consequences at every depth (a consequence can carry
// secret arts, or be a magic attack of its own).
void FightResManager::initActionRes(marmot::MMObject* object)
{
    auto* action = dynamic_cast<DT_BattleActionResult*>(object);
    if (!action) return;
    initMifaRes(action->getPreBuffEffect());
    initMifaRes(action->getPostBuffEffect());
    if (action->getAction() == 2) {
        const int64_t id = action->getValue();
        // The id is stored as it came, not as the fallback item's id. removeAllRes passes it
        // through magicItemOf again and so arrives at the same three names.
        if (std::find(m_wugongIds.begin(), m_wugongIds.end(), id) == m_wugongIds.end()) {
            m_wugongIds.push_back(id);
            const TemplateRecord wugong = magicItemOf(id);
            for (int kind = 0; kind < 3; ++kind) load(getResName(wugong, kind, true));
        }
    }
    forEach<DT_BattleActionResult>(action->getConsequence(), [this](DT_BattleActionResult* c) { initActionRes(c); });
}

void FightResManager::initMifaRes(marmot::MMArray* effects)
{
    if (!effects || effects->count() == 0) return;
    // The glow is the same for every secret art, so one load serves the whole list; the effects
    // then each load their own file.
    load(fullName(mifaActiveName()));
    forEach<DT_BuffEffect>(effects, [](DT_BuffEffect* effect) { load(mifaActionName(effect, true)); });
}

void FightResManager::initExtRes(const std::string& name)
{
    if (std::find(m_extNames.begin(), m_extNames.end(), name) != m_extNames.end()) return;
    load(fullName(name));
    m_extNames.push_back(name);
}

void FightResManager::removeAllRes()
{
    for (int64_t id : m_wugongIds) {
        const TemplateRecord wugong = magicItemOf(id);
        for (int kind = 0; kind < 3; ++kind) unload(getResName(wugong, kind, true));
    }
    m_wugongIds.clear();
    for (const std::string& name : m_extNames) unload(fullName(name));
    m_extNames.clear();
}

std::string FightResManager::fullName(const std::string& name)
{
    // Folder and file share the name: "eft_zhandou_buqu" becomes
    // "image/battle/eft_zhandou_buqu/eft_zhandou_buqu.ExportJson".
    return "image/battle/" + name + "/" + name + ".ExportJson";
}

int FightResManager::indexByMagic(const TemplateRecord& wugong)
{
    // The result indexes kRowWords: 6 gives "du", 7 gives "lei", and any other value gives "huo".
    // It must stay within 0 to 2.
    switch (marmot::mmTextToInt(wugong.magicPowerType.c_str())) {
    case 6: return 1;
    case 7: return 2;
    default: return 0;
    }
}

int FightResManager::indexByQuality(const TemplateRecord& wugong)
{
    // Only the first character counts, and an empty quality is read as '0'. Qualities 0 to 2 share
    // the lowest index, so '4' gives 2 and then the suffix "02".
    const char q = wugong.quality.empty() ? '0' : wugong.quality[0];
    switch (q) {
    case '0':
    case '1':
    case '2': return 0;
    case '3': return 1;
    case '4': return 2;
    case '5': return 3;
    default:
        // A quality the tables do not know: shown as the lowest.
        marmot::MMLog("FightResManager: magic item %s has the quality \"%s\"", wugong.typeId.c_str(),
                      wugong.quality.c_str());
        return 0;
    }
}

std::string FightResManager::getResName(const TemplateRecord& wugong, int kind, bool full)
{
    std::string name;
    const std::string row = kRowWords[indexByMagic(wugong)];
    const std::string suffix = kQualitySuffix[indexByQuality(wugong)];
    // Kind 0 is the charge, 1 the launch and 2 the hit; the charge has no quality suffix. Power
    // type 7 with quality 4 gives "eft_zhandou_xuqilei", "eft_zhandou_fadonglei02" and
    // "eft_zhandou_shoujilei02". Another kind leaves the name empty.
    switch (kind) {
    case 0: name = "eft_zhandou_xuqi" + row; break;
    case 1: name = "eft_zhandou_fadong" + row + suffix; break;
    case 2: name = "eft_zhandou_shouji" + row + suffix; break;
    default: break;
    }
    return full ? fullName(name) : name;
}

std::string FightResManager::xuqiActionName(const TemplateRecord& wugong)
{
    return getResName(wugong, 0, false);
}

std::string FightResManager::prepareActionName(const TemplateRecord& wugong)
{
    return getResName(wugong, 1, false);
}

std::string FightResManager::attackActionName(const TemplateRecord& wugong)
{
    return getResName(wugong, 2, false);
}

int FightResManager::mifaIndexOfCode(const std::string& code)
{
    // Reading starts at the first '0' and skips any digits before it. A code ending in "012" gives
    // 12 and so index 11, while a code without a zero gives -1.
    const size_t zero = code.find('0');
    if (zero == std::string::npos) return -1;
    int number = 0;
    for (size_t i = zero; i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])); ++i) {
        // Checked before each multiplication, this keeps number at 1000009 or below, so a long run
        // of digits cannot overflow the int.
        if (number > 100000) break;  // far outside the table already
        number = number * 10 + (code[i] - '0');
    }
    return number - 1;
}

std::string FightResManager::mifaActionName(int index)
{
    // This also catches the -1 of an unreadable code, which then plays the first effect.
    if (index < 0 || index > 14) index = 0;
    return kMifaNames[index];
}

std::string FightResManager::mifaActionName(const TemplateRecord* mifa, bool full)
{
    const std::string name = mifaActionName(mifa ? mifaIndexOfCode(mifa->code) : 0);
    return full ? fullName(name) : name;
}

std::string FightResManager::mifaActionName(const DT_BuffEffect* effect, bool full)
{
    TemplateRecord mifa;
    int index = 0;
    if (effect && secretArtOf(effect->getMifaTypeId(), mifa)) {
        index = mifaIndexOfCode(mifa.code);
    } else {
        // No such secret art: the table's first effect still shows that one fired.
        marmot::MMLog("FightResManager: no secret art %s", effect ? decimal(effect->getMifaTypeId()).c_str() : "");
    }
    std::string name;
    const bool activated = effect && effect->getIconActiviated();
    // Two entries depend on the effect's state: once activated, index 5 plays buffjiagong instead
    // of buffjiangong, and index 6 plays buffjiafang instead of buffjianfang. Loading and playing
    // both pass through here, so the flag must be the same at both times for the names to match.
    if (index == 5 && activated) {
        name = "eft_zhandou_buffjiagong";
    } else if (index == 6 && activated) {
        name = "eft_zhandou_buffjiafang";
    } else {
        name = mifaActionName(index);
    }
    return full ? fullName(name) : name;
}

std::string FightResManager::mifaActiveName()
{
    return "eft_zhandou_mifaguang";
}

bool FightResManager::mifaBuqu(const std::string& name)
{
    // Comparing with the short name means that a full path never matches.
    return name == kMifaNames[11];
}

std::string FightResManager::startActionName()
{
    const std::string name = "eft_jiemian_zhangdoukaishi";
    // Asking for the name also loads its file, so a caller needs no earlier initRes. Repeated
    // calls load nothing until removeAllRes has cleared the list.
    getInstance()->initExtRes(name);
    return name;
}

std::string FightResManager::winActionName()
{
    const std::string name = "eft_jiemian_zhandoushenli";
    getInstance()->initExtRes(name);
    return name;
}

std::string FightResManager::failActionName()
{
    const std::string name = "eft_jiemian_zhandoushibai";
    getInstance()->initExtRes(name);
    return name;
}

TemplateRecord FightResManager::magicItemOf(int64_t typeId)
{
    TemplateRecord record;
    if (TemplateLookup::find(TemplateLookup::MagicItem, decimal(typeId), record)) return record;
    // An unknown id is replaced by item 20001, so callers get a record and need no error path of
    // their own.
    TemplateLookup::find(TemplateLookup::MagicItem, "20001", record);
    return record;
}

bool FightResManager::secretArtOf(int64_t typeId, TemplateRecord& out)
{
    // Unlike magicItemOf this has no fallback item: false tells the caller to choose, and
    // mifaActionName then uses index 0.
    return TemplateLookup::find(TemplateLookup::SecretArt, decimal(typeId), out);
}
