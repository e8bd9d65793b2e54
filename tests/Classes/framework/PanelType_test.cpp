// Panel types and their display names, exactly as log lines print them.
#include <gtest/gtest.h>

#include <string>

#include "Classes/framework/PanelType.h"

TEST(PanelType, NamesOfEveryType)
{
    // The loop below uses one number both as enumerator value and as row index, so a row's place
    // is part of the check: row 6 has to be the Macket text because PanelType_Macket is 6. The
    // padding and the trailing // text are inside the strings and are compared byte for byte.
    const char* const expected[] = {
        "PanelType_Interface,         //主界面",
        "PanelType_RenWu,             //阵容",
        "PanelType_Task,              //江湖",
        "PanelType_Lilian,            //悬赏",
        "PanelType_Adventrue,         //奇遇",
        "PanelType_PK,                //竞技场",
        "PanelType_Macket,            //集市",
        "PanelType_Package,           //包裹",
        "PanelType_Mail,              //传书",
        "PanelType_Friend,            //恩怨",
        "PanelType_Chat,              //聊天",
        "PanelType_Setting,           //设置",
        "PanelType_Xianyou,           //伙伴",
        "PanelType_Equip,             //装备",
        "PanelType_Wugong,            //法宝",
        "PanelType_Horse,             //坐骑",
        "PanelType_Liudao,            //六道",
        "PanelType_TempleRun,        //神殿",
        "PanelType_OpenServiceActivities,        //开服活动",
        "PanelType_Tujian,           //图鉴",
        "PanelType_MagicLevelUp,      //法宝强化",
        "PanelType_Advance,           //进阶",
        "PanelType_Huashen,           //进化",
        "PanelType_Salvation,         //超度",
        "PanelType_CombinePanel,      //合体",
        "PanelType_Team,              //换阵",
        "PanelType_TempleTeam,        //护法换人",
        "PanelType_EquipChoice,       //装备选择",
        "PanelType_MagicChoice,       //法宝选择",
        "PanelType_HorseChoice,       //坐骑更换",
        "PanelType_XIANWANG_HOME,    //仙王报名首页",
        "PanelType_XIANWANG_COMBAT,   //仙王报名成功页面",
        "PanelType_XIANWANG_HISDOC,   //仙王往届排名",
        "PanelType_XIANWANG_LASTDOC,   //仙王上届排名",
        "PanelType_XIANWANG_FIGHTMESS,   //仙王具体战报",
        "PanelType_XIANWANG_PLAYERINFO,  //仙王详细数据",
    };
    // ASSERT rather than EXPECT, because the loop indexes this array up to kPanelTypeCount and
    // would read past its end if the count grew without a new row. There are 36 rows, for numbers
    // 0 to 35.
    ASSERT_EQ(sizeof expected / sizeof expected[0], static_cast<size_t>(kPanelTypeCount));
    for (int type = 0; type < kPanelTypeCount; ++type) EXPECT_STREQ(PanelName[type], expected[type]) << type;
}

// Pins the numbers at the group borders, so an enumerator inserted in the middle shows up here as
// a shift of those after it.
TEST(PanelType, NumbersOfTheEnumerators)
{
    EXPECT_EQ(PanelType_Interface, 0);
    EXPECT_EQ(PanelType_Macket, 6);  // the last of the bottom menu's seven
    EXPECT_EQ(PanelType_Setting, 11);
    EXPECT_EQ(PanelType_Tujian, 19);
    EXPECT_EQ(PanelType_MagicLevelUp, 20);  // the sub-panels begin here
    EXPECT_EQ(PanelType_TempleTeam, 26);
    EXPECT_EQ(PanelType_XIANWANG_PLAYERINFO, 35);
    // Each name begins with its enumerator.
    EXPECT_EQ(std::string(PanelName[PanelType_Horse]).rfind("PanelType_Horse,", 0), 0u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "is a prefix". The comma in the pattern keeps a longer enumerator with the same beginning
    // from passing.
    EXPECT_EQ(std::string(PanelName[PanelType_XIANWANG_HOME]).rfind("PanelType_XIANWANG_HOME,", 0), 0u);
}
