#include "Classes/main/manager/HorseManager.h"

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/object/HorseOne.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMCommon.h"

namespace {

HorseManager* s_instance = nullptr;

const char kFallbackType[] = "60009";

}  // namespace

HorseManager* HorseManager::shareManager()
{
    if (s_instance == nullptr) s_instance = new HorseManager();
    return s_instance;
}

void HorseManager::destroyForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

HorseManager::~HorseManager()
{
    MM_SAFE_RELEASE(m_templates);
}

void HorseManager::initHorse(CSVFile*, ConfigHelper* helper)
{
    // Made once, so a second load adds to the templates already there and replaces those with the
    // same id.
    if (m_templates == nullptr) {
        m_templates = new marmot::MMDictionary();
    }
    ConfigHelper::forEachRow(helper, "HorseManager", "XHorse.csv", [this](ConfigHelper& row) {
        auto* horse = new HorseData();
        row.CSVRead("id", horse->id);
        row.CSVRead("code", horse->code);
        row.CSVRead("name", horse->name);
        row.CSVRead("description", horse->description);
        row.CSVRead("quality", horse->quality);
        row.CSVRead("baseAttack", horse->baseAttack);
        row.CSVRead("baseDefense", horse->baseDefense);
        row.CSVRead("baseHp", horse->baseHp);
        row.CSVRead("baseMagic", horse->baseMagic);
        row.CSVRead("attackGrowth", horse->attackGrowth);
        row.CSVRead("defenseGrowth", horse->defenseGrowth);
        row.CSVRead("hpGrowth", horse->hpGrowth);
        row.CSVRead("magicGrowth", horse->magicGrowth);
        row.CSVRead("geniusTypeId", horse->geniusTypeId);
        row.CSVRead("geniusMaxNumber", horse->geniusMaxNumber);
        row.CSVRead("gallaryIndex", horse->gallaryIndex);
        row.CSVRead("freeAwardId", horse->freeAwardId);
        // Puts the kind's own genius in the first slot; getHorseByType copies all slots, so each
        // new record starts with it.
        horse->geniusIds[0] = horse->geniusTypeId;
        m_templates->setObject(horse, horse->id);
        // The dictionary keeps the template alive from here on; only the reference from new is
        // given back.
        horse->release();
    });
}

HorseData* HorseManager::getTemplate(const std::string& typeId) const
{
    if (m_templates == nullptr) return nullptr;
    return dynamic_cast<HorseData*>(m_templates->objectForKey(typeId));
}

HorseData* HorseManager::getHorseByType(const std::string& typeId, int kind)
{
    const HorseData* from = getTemplate(typeId);
    if (from == nullptr) from = getTemplate(kFallbackType);
    if (from == nullptr) {
        marmot::MMLog("HorseManager: no template %s and no %s to stand in", typeId.c_str(), kFallbackType);
        return nullptr;
    }
    HorseData* horse = nullptr;
    if (kind == HORSE_TYPE_DATA) {
        horse = new HorseData();
    } else if (kind == HORSE_TYPE_ONE) {
        // A HorseOne is filled through its HorseData part; whatever it adds keeps the values of
        // its constructor.
        horse = new HorseOne();
    } else {
        marmot::MMLog("HorseManager: no record kind %d", kind);
        return nullptr;
    }
    // The id comes from the template that was used, so a request for an unknown type yields a
    // record whose id is "60009", not the requested one.
    horse->id = from->id;
    horse->code = from->code;
    horse->name = from->name;
    horse->description = from->description;
    horse->baseAttack = from->baseAttack;
    horse->baseDefense = from->baseDefense;
    horse->baseHp = from->baseHp;
    horse->baseMagic = from->baseMagic;
    horse->attackGrowth = from->attackGrowth;
    horse->defenseGrowth = from->defenseGrowth;
    horse->hpGrowth = from->hpGrowth;
    horse->magicGrowth = from->magicGrowth;
    horse->quality = from->quality;
    horse->geniusTypeId = from->geniusTypeId;
    horse->geniusMaxNumber = from->geniusMaxNumber;
    for (int i = 0; i < HorseData::kGeniusSlots; ++i) horse->geniusIds[i] = from->geniusIds[i];
    return horse;
}

void HorseManager::installTemplateFinder()
{
    TemplateLookup::setFinder(TemplateLookup::Mount, [](const std::string& id, int, TemplateRecord& out) {
        // Reads the pointer at call time instead of capturing it or calling shareManager. The
        // finder can thus be installed before the manager exists, a look-up never creates one, and
        // after destroyForTests it answers false.
        HorseManager* manager = s_instance;
        if (manager == nullptr) return false;
        const HorseData* from = manager->getTemplate(id);
        if (from == nullptr) from = manager->getTemplate(kFallbackType);
        // Returns before the first write, so a failed look-up leaves the caller's record
        // untouched.
        if (from == nullptr) return false;
        out.typeId = from->id;
        out.name = from->name;
        out.code = from->code;
        out.quality = from->quality;
        out.description = from->description;
        out.geniusTypeId = from->geniusTypeId;
        return true;
    });
}
