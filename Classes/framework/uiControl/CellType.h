/*
 * Numbers the kinds of list row, so that a screen can name the row it wants with a plain number.
 * Each value is written out, so adding or removing a name does not shift the others.
 */
#ifndef CLASSES_FRAMEWORK_UICONTROL_CELLTYPE_H
#define CLASSES_FRAMEWORK_UICONTROL_CELLTYPE_H

// The kind of row a list shows. The numbers are fixed: screens pass them as
// numbers. The gaps (5, 11, 13, 35, 36, 37, 53, 56, 58) have no row class.
enum CellType : int {
    // Numbering starts at 1, which leaves 0 free of any row kind.
    CellType_EquipCell = 1,
    CellType_EquipDecomposeCell = 2,
    CellType_MagicCell = 3,
    CellType_BagCell = 4,
    CellType_CardsCell = 6,
    CellType_GiftsCell = 7,
    CellType_MailCell = 8,
    CellType_PKMeCell = 9,
    CellType_FriendsCell = 10,
    CellType_TeamCell = 12,
    CellType_XianyouCell = 14,
    CellType_XianyouSoulCell = 15,
    CellType_XianyouHuashenCell = 16,
    CellType_LingJiangLayer = 17,
    CellType_HorseCell = 18,
    CellType_HorseGoCell = 19,
    CellType_LiudaoRankCell = 20,
    CellType_XianyouFitCell = 21,
    CellType_RechargeCell = 22,
    CellType_VIPCell = 23,
    CellType_AwardCell = 24,
    CellType_ShopCell = 25,
    CellType_FriendSearchCell = 26,
    CellType_RobbyInfoCell = 27,
    // Keeps 28 taken; it is a different value from CellType_ZhumoCell, which is 44.
    CellType_ZhumoCellUnused = 28,
    CellType_RankAwardCell = 29,
    CellType_SaleItemCell = 30,
    CellType_MagicTeamCell = 31,
    CellType_HorseChoiceCell = 32,
    CellType_EquipTeamCell = 33,
    CellType_ChatCell = 34,
    // The numbers jump here from 34 to 38, so a loop from 1 to kCellTypeLast also meets values
    // without a name.
    CellType_XiaohaoAwardCell = 38,
    CellType_TempleUnActiveCell = 39,
    CellType_MagicLevelUpCell = 40,
    CellType_XianyouSalvationCell = 41,
    CellType_ServiceNewCell = 42,
    CellType_AlchemyCell = 43,
    CellType_ZhumoCell = 44,
    CellType_PVPFightCell = 45,
    CellType_VIPShopCell = 46,
    CellType_ShopXianbaoCell = 47,
    CellType_CollectHeroAwardCell = 48,
    CellType_ChongzhiAwardCell = 49,
    CellType_LeijiPayCell = 50,
    CellType_VipLingCell = 51,
    CellType_NoviceWelfareCell = 52,
    CellType_TuJianWjSuiPianCell = 54,
    CellType_TuJianWjRongHeCell = 55,
    CellType_xianwangCell = 57,
    // The highest number; a row kind added after it must raise kCellTypeLast as well.
    CellType_PKMELianCell = 59,
};

// Numbers 1 to 59.
const int kCellTypeLast = 59;

#endif
