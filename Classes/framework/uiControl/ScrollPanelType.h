#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLPANELTYPE_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLPANELTYPE_H

// The kind of a page of the panel pager (the activity, trials and adventure
// hubs). The kinds order the pages, choose their title icons and name them
// when a hub removes, replaces or jumps to a page. Held as a plain int: the
// session state stores the remembered page of each hub in the same type.
typedef int ScrollPanelType;

enum : int {
    ScrollPanelType_Liudao = 1,
    ScrollPanelType_AlchemyFirst = 2,
    ScrollPanelType_AlchemySecond = 3,
    ScrollPanelType_AlchemyThird = 4,
    ScrollPanelType_Zhumo = 5,
    ScrollPanelType_PVPCanbai = 6,
    ScrollPanelType_PVPFight = 7,
    ScrollPanelType_Recharge = 8,
    ScrollPanelType_RechargeSecond = 9,
    ScrollPanelType_RechargeDayFirst = 10,
    ScrollPanelType_VipYueka = 11,
    ScrollPanelType_VIPShop = 12,
    ScrollPanelType_ShopXianbao = 13,
    ScrollPanelType_TreasureBowl = 14,
    ScrollPanelType_CollectHero = 15,
    ScrollPanelType_ChongzhiAward = 16,
    ScrollPanelType_LeijiPay = 17,
    ScrollPanelType_Peach = 18,
    ScrollPanelType_BaiShen = 19,
    ScrollPanelType_VipLing = 20,
    ScrollPanelType_NoviceWelfare = 21,
    ScrollPanelType_Xianwang = 22,
};

#endif
