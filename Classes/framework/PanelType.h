#ifndef CLASSES_FRAMEWORK_PANELTYPE_H
#define CLASSES_FRAMEWORK_PANELTYPE_H

// The full-screen panels of the main interface, by number. A panel type
// travels as an MMInteger in "uiChangePanel", "uiBackPanel" and
// "CHANGE_PANEL_RESULT"; -1 means no panel yet, and the panel host also uses
// 36 to 39 (collection-book pages) and treats 20 to 39 as sub-panels.
enum PanelType {
    PanelType_Interface = 0,
    PanelType_RenWu = 1,
    PanelType_Task = 2,
    PanelType_Lilian = 3,
    PanelType_Adventrue = 4,
    PanelType_PK = 5,
    PanelType_Macket = 6,
    PanelType_Package = 7,
    PanelType_Mail = 8,
    PanelType_Friend = 9,
    PanelType_Chat = 10,
    PanelType_Setting = 11,
    PanelType_Xianyou = 12,
    PanelType_Equip = 13,
    PanelType_Wugong = 14,
    PanelType_Horse = 15,
    PanelType_Liudao = 16,
    PanelType_TempleRun = 17,
    PanelType_OpenServiceActivities = 18,
    PanelType_Tujian = 19,
    PanelType_MagicLevelUp = 20,
    PanelType_Advance = 21,
    PanelType_Huashen = 22,
    PanelType_Salvation = 23,
    PanelType_CombinePanel = 24,
    PanelType_Team = 25,
    PanelType_TempleTeam = 26,
    PanelType_EquipChoice = 27,
    PanelType_MagicChoice = 28,
    PanelType_HorseChoice = 29,
    PanelType_XIANWANG_HOME = 30,
    PanelType_XIANWANG_COMBAT = 31,
    PanelType_XIANWANG_HISDOC = 32,
    PanelType_XIANWANG_LASTDOC = 33,
    PanelType_XIANWANG_FIGHTMESS = 34,
    PanelType_XIANWANG_PLAYERINFO = 35,
};

// Number of entries of PanelName: the types 0 to 35.
const int kPanelTypeCount = 36;

// Display names of the panel types, for log lines only: entry i names type i
// as the enumerator, a comma and a comment with the screen's name.
extern const char* const PanelName[kPanelTypeCount];

#endif
