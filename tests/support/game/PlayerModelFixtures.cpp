/*
 * Supplies the player model with a small world in two forms: CSV text that the process-wide
 * managers load, and protobuf records filled mostly with fixed figures. A test writes the tables
 * into its resource tree, runs the loaders, then hands records to the code it tests. Records name
 * table rows by type id alone, and nothing here checks that such a row exists. The tables also
 * refer to one another by id, so a changed row has to be followed through the others. The managers
 * are shared, so resetPlayerModel belongs between two uses.
 */
#include "tests/support/game/PlayerModelFixtures.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "tests/support/game/UiKitFixtures.h"

namespace playermodel {

namespace {

// Base figures run attack, defense, magic, hp here, while the item and mount tables put hp before
// magic: 10002's 100,50,20,300 means magic 20 and hp 300. The bytes \xEF\xBC\x8C are a full-width
// comma in UTF-8, which keeps "10003:10004，10005" in one cell where a plain comma would split it
// and shift the columns after it. The literal breaks off there because a hex escape takes in every
// hex digit that follows, so an adjoining "10005" would become part of it.
const char kXNpc[] =
    "id,name,code,description,gender,quality,baseAttack,baseDefense,baseMagic,baseHp,geniusMagicType,"
    "spiritToRecruit,relationName1,relationDescription1,relationName2,relationDescription2,evoluationLevel,"
    "evoluationTargetId,evolveRequiredLevel,gallaryIndex,arcaneTalentId1,arcaneTalentId2,arcaneTalentId3,"
    "gradeNeedStr1,gradeNeedStr2,karma1DemandTypeInt,karma2DemandTypeInt,karma1DemandId,karma2DemandId\n"
    "10001,村夫,friend001,村夫伙伴,1,0,60,40,30,300,20001,10,,,,,0,0,0,1,0,0,0,7:40001:1,,0,0,,\n"
    "10002,剑仙,friend002,剑仙伙伴,1,3,100,50,20,300,20005,30,同心,三人同阵,师徒,,3,10006,30,2,601,0,603,"
    "7:40001:2|101:40094:100,7:40001:3,1,2,10003:10004\xEF\xBC\x8C" "10005,20007\n"
    "10003,书生,friend003,书生伙伴,1,1,40,40,40,200,20001,10,,,,,0,0,0,3,0,0,0,,,0,0,,\n"
    "10004,侠女,friend004,侠女伙伴,2,2,50,50,50,250,20001,20,,,,,0,0,0,4,0,0,0,,,0,0,,\n"
    "10005,天师,friend005,天师伙伴,1,4,80,80,80,400,20001,40,,,,,0,0,0,5,0,0,0,,,0,0,,\n"
    "10006,剑圣,friend006,剑圣伙伴,1,4,150,80,40,500,20005,60,,,,,0,0,0,6,0,0,0,,,0,0,,\n"
    "10009,山贼,friend009,山贼伙伴,1,1,30,30,30,150,20001,10,,,,,0,0,0,9,0,0,0,,,0,0,,\n"
    "10079,神将,friend079,神将伙伴,1,5,300,200,100,900,20001,80,,,,,0,10500,0,79,0,0,0,,,0,0,,\n";

// Magic items, equipment and items (the first row of each is the fallback).
const char kXMagic[] =
    "id,code,name,description,affectScope,quality,baseAttack,baseDefense,baseHp,baseMagic,magicPowerType,"
    "canDessemble,baseBattlePower\n"
    "20001,code20001,木剑,,0,0,10,0,0,0,0,1,10\n"
    "20005,code20005,紫电,,1,3,0,30,0,0,4,1,40\n"
    "20007,code20007,青霜,,2,4,0,0,50,0,6,1,60\n";
// Row order matters, not id order: 30012 is the fallback because it comes first. It shares type 2
// with 30002, while 30001 is the only row of type 1.
const char kXEquip[] =
    "id,name,description,type,quality,code,baseAttack,baseDefense,baseHp,baseMagic,baseStrengthenCost,"
    "attackGrowth,defenseGrowth,hpGrowth,talentTypeId,gallaryIndex,canDessemble\n"
    "30012,布衣,,2,0,code30012,0,15,0,0,100,0,4,0,0,12,1\n"
    "30001,青锋剑,,1,2,code30001,20,0,0,0,100,5,0,0,0,1,1\n"
    "30002,玄铁甲,,2,3,code30002,0,25,0,0,200,0,6,0,0,2,1\n";
// The sort indexes run against the ids: 40002 has 1, 40001 has 2 and the fallback 40095 has 9, so
// a list sorted by sortIndex differs from one sorted by id or left in file order.
const char kXItem[] =
    "id,name,description,code,subType,sortIndex,quality,operation\n"
    "40095,元宝,,code40095,功能,9,0,0\n"
    "40001,回春丹,,code40001,丹药,2,1,2\n"
    "40002,还魂丹,,code40002,丹药,1,2,2\n";

// Mounts (60009 is the stand-in for unknown types).
const char kXHorse[] =
    "id,code,name,description,quality,baseAttack,baseDefense,baseHp,baseMagic,attackGrowth,defenseGrowth,"
    "hpGrowth,magicGrowth,geniusTypeId,geniusMaxNumber,gallaryIndex,freeAwardId\n"
    "60009,code60009,瘦马,一匹瘦马,0,10,8,60,6,2,2,10,1,602,3,1,\n"
    "60001,code60001,白鹿,林间白鹿,3,34,26,180,21,5,5,25,4,601,5,2,40001\n";

// 10009 is a companion in XNpc as well, there with another name and quality 1 instead of 2, so a
// lookup shows which table answered it.
const char kXMonster[] =
    "id,name,code,gender,quality\n"
    "90001,妖狼,monster001,1,1\n"
    "10009,山贼头目,monster009,1,2\n";

// The second level's reward is empty, which covers a level-up that gives nothing.
const char kXPlayer[] =
    "id,upgradeNeed,rewardStr\n"
    "1,100,101:40094:100\n"
    "2,300,\n";

// A row is found by quality and level together. Only quality 3 is covered, and of the companions
// above only 10002 has it.
const char kXNpcStrengthen[] =
    "quality,diyerLv,attackAdd,defendAdd,hpAdd,mpAdd\n"
    "3,1,10,8,50,6\n"
    "3,2,22,17,110,13\n"
    "3,3,36,27,180,21\n"
    "3,4,52,38,260,30\n"
    "3,5,70,50,350,40\n"
    "3,6,90,63,450,51\n";

// Each figure spells out its row and column: row 2 holds 20, 21, 22, 23, so a mixed-up buff or
// level shows in the number. The three rows match the evolution limit 3 of 10002.
const char kXNpcEvolution[] =
    "id,consumeMerit,buffAttack,buffDefense,buffHp,buffMagic,drugNum\n"
    "1,100,10,11,12,13,1\n"
    "2,200,20,21,22,23,2\n"
    "3,300,30,31,32,33,3\n";

// Both rows lead to the same target, 10006, by different pairs of companions. The first opens at
// level 30, the same level that 10002's own XNpc row requires.
const char kXEvolution[] =
    "id,targetId,requirement1,requirement2,drugCount,prerequisite,openLevel,vipRequirement\n"
    "1,10006,10002,10003,5,0,30,0\n"
    "2,10006,10004,10005,6,0,35,0\n";

// The npcId values must stay ids of XNpc rows; the synopsis repeats those companions' names.
const char kXRewardLevel[] =
    "level,npcId,vipExp,vipExpTitle,discipleSynopsis\n"
    "10,10003,100,十级,书生\n"
    "20,10004,200,二十级,侠女\n";

const char kXRewardCollection[] =
    "id,description,awardString,collectionType\n"
    "1,集齐五位,101:40094:1000,1\n"
    "2,集齐十位,101:40094:2000,2\n";

// Builds the rows by rule instead of listing them; level 3 gives "4,3,300,2,3,VIP3,0,30".
std::string vipTable()
{
    std::string text = "id,level,exp,buyStaminaLimit,trainHorseLimit,description,vipAwardID,dailyArenaPoint\n";
    for (int level = 0; level <= 15; ++level) {
        // The id is one above the level, so a lookup that confuses the two lands on the
        // neighbouring row.
        text += std::to_string(level + 1) + "," + std::to_string(level) + "," + std::to_string(level * 100) +
                ",2,3,VIP" + std::to_string(level) + ",0," + std::to_string(level * 10) + "\n";
    }
    return text;
}

}  // namespace

// Only writes files; no manager changes until loadCharacterTables runs.
void writeCharacterTables(const marmot::test::ResourceFixture& files)
{
    files.writeResource("config/XNpc.csv", kXNpc);
    files.writeResource("config/XMonster.csv", kXMonster);
    files.writeResource("config/XPlayer.csv", kXPlayer);
    files.writeResource("config/XNpcStrengthen.csv", kXNpcStrengthen);
    files.writeResource("config/XNpcEvolution.csv", kXNpcEvolution);
    files.writeResource("config/XEvolution.csv", kXEvolution);
    files.writeResource("config/XVip.csv", vipTable());
    files.writeResource("config/XRewardLevel.csv", kXRewardLevel);
    files.writeResource("config/XRewardCollection.csv", kXRewardCollection);
    files.writeResource("config/HeroFirstName.csv", "FirstName\n李\n王\n");
    files.writeResource("config/HeroMan.csv", "ManName\n远舟\n");
    files.writeResource("config/HeroWoman.csv", "WomanName\n清歌\n晚晴\n");
    files.writeResource("config/XMagic.csv", kXMagic);
    files.writeResource("config/XEquip.csv", kXEquip);
    files.writeResource("config/XItem.csv", kXItem);
    files.writeResource("config/XHorse.csv", kXHorse);
    files.writeResource("config/XTalent.csv",
                        "id,inbornName,description,inbornType,quality,addFighting\n"
                        "601,剑心,攻击提升,1,3,250\n"
                        "602,铁壁,防御提升,2,2\n");
}

// Call it after writeCharacterTables: both arguments of each loader are null, so no table text is
// handed over here. The mounts are loaded too, through HorseManager.
void loadCharacterTables()
{
    PersonManager* people = PersonManager::shareManager();
    ConfigHelper* helper = nullptr;
    people->initNpc(nullptr, helper);
    people->initXPlayer(nullptr, helper);
    people->initThirdNpc(nullptr, helper);
    people->initCombineNPC(nullptr, helper);
    people->initStrengthen(nullptr, helper);
    people->initHeroName(nullptr, helper);
    people->initManName(nullptr, helper);
    people->initWomanName(nullptr, helper);
    people->initHuashenData(nullptr, helper);
    people->initVIP(nullptr, helper);
    people->initCollectAward(nullptr, helper);
    people->initVIPAward(nullptr, helper);
    Singleton<TalentManager>::getInstance()->initTalent(nullptr, helper);
    ItemManager* items = ItemManager::shareManager();
    items->initMagic(nullptr, helper);
    items->initEquip(nullptr, helper);
    items->initItems(nullptr, helper);
    ItemManager::installTemplateFinders();
    HorseManager::shareManager()->initHorse(nullptr, helper);
}

// These values repeat the name, code, quality and geniusTypeId cells of kXHorse; change both
// together, or the lookup and HorseManager will disagree about a mount.
void fillItemTemplates(uikit::TemplateTables& tables)
{
    TemplateRecord mount;
    mount.typeId = "60009";
    mount.name = "瘦马";
    mount.code = "code60009";
    mount.quality = "0";
    mount.geniusTypeId = "602";
    tables.record(TemplateLookup::Mount, mount, true);
    // The same record is reused, so a field not set again would keep the value of 60009.
    mount.typeId = "60001";
    mount.name = "白鹿";
    mount.code = "code60001";
    mount.quality = "3";
    mount.geniusTypeId = "601";
    tables.record(TemplateLookup::Mount, mount);
}

// The mount manager is dropped as well. A test that needs the tables afterwards has to run
// loadCharacterTables again.
void resetPlayerModel()
{
    PersonManager::resetForTests();
    ItemManager::destroyForTests();
    HorseManager::destroyForTests();
    Singleton<TalentManager>::release();
    CharacterController::resetFlagsForTests();
    CharacterHooks::reset();
}

// The figures are fixed and independent of the type's table row: a record of 10002 has attack 120,
// while its template's base is 100.
Vx::Protocol::Npc npc(int64_t id, int64_t typeId, int position, int battlePower, int evolveLevel)
{
    Vx::Protocol::Npc record;
    record.set_id(id);
    // The trailing underscore comes from protobuf, since typeid is a C++ keyword.
    record.set_typeid_(typeId);
    record.set_position(position);
    record.set_attack(120);
    record.set_defense(60);
    record.set_magic(30);
    record.set_maxhp(800);
    record.set_level(10);
    record.set_npcclass(3);
    record.set_ismain(false);
    record.set_relation(1);
    record.set_battlepower(battlePower);
    record.set_potential(2);
    record.set_evolvelevel(evolveLevel);
    record.set_inxiulian(false);
    record.set_inhufa(false);
    record.set_activatedmifaindex(1);
    return record;
}

// Builds on npc(), so a figure changed there changes the hero too; only the main flag differs.
Vx::Protocol::Npc mainHero(int64_t id, int64_t typeId, int position, int battlePower, int evolveLevel)
{
    Vx::Protocol::Npc record = npc(id, typeId, position, battlePower, evolveLevel);
    record.set_ismain(true);
    return record;
}

// Defense is the one combat stat set, even for 30001, whose table row has attack alone. The
// wearer's id is stored as given.
Vx::Protocol::Equip equip(int64_t id, int64_t typeId, int64_t wearer, int battlePower)
{
    Vx::Protocol::Equip record;
    record.set_id(id);
    record.set_typeid_(typeId);
    record.set_equiptorid(wearer);
    record.set_level(5);
    record.set_battlepower(battlePower);
    record.set_defense(12);
    record.set_satisfied(false);
    return record;
}

// The battle power is 20 whatever the type, so it can be told from the template's, such as 40 for
// 20005.
Vx::Protocol::Magic magic(int64_t id, int64_t typeId, int64_t wearer, int part)
{
    Vx::Protocol::Magic record;
    record.set_id(id);
    record.set_typeid_(typeId);
    record.set_category(Vx::Protocol::MAGIC_CATEGORY_1);
    record.set_power(7);
    // The cast checks nothing, so `part` has to be a value of MagicPart.
    record.set_equippart(static_cast<Vx::Protocol::MagicPart>(part));
    record.set_level(3);
    record.set_equiptorid(wearer);
    record.set_battlepower(20);
    record.set_exp(40);
    record.set_nextlevelexp(100);
    record.set_satisfied(false);
    return record;
}

// `id` names this one record and `typeId` its XItem row, so two records may share a type but need
// ids of their own.
Vx::Protocol::Item item(int64_t id, int64_t typeId, int count)
{
    Vx::Protocol::Item record;
    record.set_id(id);
    record.set_typeid_(typeId);
    record.set_count(count);
    return record;
}

Vx::Protocol::Spirit spirit(int64_t id, int64_t typeId, int count)
{
    Vx::Protocol::Spirit record;
    record.set_id(id);
    record.set_typeid_(typeId);
    record.set_count(count);
    return record;
}

// Unlike equip() and magic(), this sets satisfied to true. Attack 9 is not the base of either
// mount type (10 and 34).
Vx::Protocol::Horse horse(int64_t id, int64_t typeId, int64_t wearer)
{
    Vx::Protocol::Horse record;
    record.set_id(id);
    record.set_typeid_(typeId);
    record.set_equiptorid(wearer);
    record.set_todaytrainingtimes(0);
    record.set_level(4);
    record.set_battlepower(30);
    record.set_exp(0);
    record.set_nextlevelexp(10);
    record.set_attack(9);
    record.set_satisfied(true);
    return record;
}

// The two interfere counts differ, 5 and 6, so a parser that swaps them is noticed.
Vx::Protocol::CharacterInfo character(int64_t id, const std::string& name, int level)
{
    Vx::Protocol::CharacterInfo record;
    record.set_id(id);
    record.set_name(name);
    record.set_level(level);
    record.set_horseinterferecount(5);
    record.set_horsegeniusinterferecount(6);
    return record;
}

}  // namespace playermodel
