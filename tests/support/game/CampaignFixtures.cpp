/*
 * Supplies campaign tests with a small, fixed set of tables and the means to load and adjust it.
 * The tables must be written before loadCampaignTables() runs, since that call drops the old
 * manager and starts a new one on the files then present. setStars() changes levels inside the
 * loaded manager, so it comes last and has to be repeated after a reload.
 */
#include "tests/support/game/CampaignFixtures.h"

#include <sstream>

#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskLevel.h"

namespace campaign {

void writeCampaignTables(const marmot::test::ResourceFixture& files)
{
    files.writeResource("config/XScene.csv",
                        "id,name,description,treasureLevel,type,awardStr,bgCode\n"
                        "1,青石镇,小镇,0,0,105:40095:20,bg_01\n"
                        "2,落霞山,山中,0,0,105:40095:30,bg_02\n"
                        "3,幽冥谷,谷中,0,0,105:40095:50,bg_03\n"
                        "101,试炼秘境,秘境,1,1,105:40095:100,bg_03\n");
    const char* header =
        "id,name,groupID,groupName,description,monsterNum,coinAward,expAward,staminaCost,dailyLimit,stance1,"
        "clearanceAwardString,rareAwardString,difficulty,roleName,roleLv\n";
    std::string levels = header;
    // Builds one row in the header's column order; only id, scene and difficulty vary.
    // level("50003", "1", "2") gives
    // "50003,关50003,1,场景1,描述50003,3,100,50,6,5,10002,101:40094:200,5:30001:1,2,,", with roleName
    // and roleLv empty. A new header column needs a value at the same place here.
    auto level = [&](const char* id, const char* group, const char* difficulty) {
        levels += std::string(id) + ",关" + id + "," + group + ",场景" + group + ",描述" + id +
                  ",3,100,50,6,5,10002,101:40094:200,5:30001:1," + difficulty + ",,\n";
    };
    level("50001", "1", "0");
    level("50002", "1", "1");
    level("50003", "1", "2");
    // The rows are deliberately not in id order: 50901 stands before 50004, so file order and id
    // order differ.
    level("50901", "1", "2");
    level("50004", "2", "0");
    level("50005", "2", "0");
    level("50902", "2", "2");
    level("50006", "3", "0");
    level("50007", "3", "7");
    level("50950", "101", "0");
    level("50099", "9", "0");
    files.writeResource("config/XLevel.csv", levels);
    files.writeResource("config/XLevelTalk.csv",
                        "levelId,sequenceNum,k,l,talkAbout\n"
                        "50001,1,1,0,一\n"
                        "50001,2,2,1,二\n"
                        "50002,1,1,0,三\n"
                        "50001,3,1,1,四\n");
    files.writeResource("config/XSpiritPrice.csv", "spiritPrice\n50\n100\n200\n");
    files.writeResource("config/XLevelReset.csv", "price\n20\n40\n");
    files.writeResource("config/XRewardLogin.csv", "id,itemID\n1,40097\n2,40098\n");
    files.writeResource("config/XRewardRelation.csv",
                        "id,name,award1ID,award2ID,award1Type,award2Type,awardCount1,awardCount2,"
                        "Npc1,Npc2,Npc3,Npc4,Npc5,Npc6,Npc7,Npc8\n"
                        "012,三人行,40094,0,101,0,500,0,10002,10003,10004,0,0,0,0,0\n"
                        "7,空,40094,0,101,0,500,0,0,0,0,0,0,0,0,0\n");
}

void loadCampaignTables()
{
    TaskManager::resetForTests();
    TaskManager::shareManager()->init(nullptr, nullptr);
}

// Splits the text at white space and each pair at its colon: "50001:3" gives id "50001" and star
// "3", kept as text. Ids the manager does not know are skipped. The colon is required, because
// without one the whole word would be used as both id and star.
void setStars(const std::string& stars)
{
    std::istringstream in(stars);
    std::string pair;
    while (in >> pair) {
        const size_t colon = pair.find(':');
        TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(pair.substr(0, colon));
        if (level) level->star = pair.substr(colon + 1);
    }
}

Vx::Protocol::LevelRecord record(int64_t level, int star, int attacks)
{
    Vx::Protocol::LevelRecord out;
    out.set_levelid(level);
    out.set_star(star);
    out.set_attackcounttoday(attacks);
    return out;
}

}  // namespace campaign
