/*
 * Gathers what the equipment, magic item and bag screens share: row loaders, detail popups, icons,
 * stat lines, choice buttons and list selection. The make functions read a popup from its layout
 * and fill it, and the open functions also place one and hand it to TipManager. Selection lives as
 * a flag on the list's own Equipe and MagicWeapon objects, and a table's scroll offset passes
 * through GameInfo during a reload. Most helpers tolerate missing widgets, but not every one
 * accepts a null record or panel.
 */
#include "Classes/ui/panel/ItemScreens.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/bag/BagCell.h"
#include "Classes/ui/panel/bag/ItemActions.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/commonLayer/CommonCell.h"
#include "Classes/ui/panel/equip/EquipChoicePanel.h"
#include "Classes/ui/panel/equip/EquipInfoPanel.h"
#include "Classes/ui/panel/equip/EquipStrengthenInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/wugongs/MagicCell.h"
#include "Classes/ui/panel/wugongs/MagicInfoPanel.h"
#include "Classes/ui/panel/wugongs/MagicNewLvUpPanel.h"
#include "Classes/ui/panel/wugongs/MagicSelectPanel.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace ItemScreens {

// Ties each cell type to the function that supplies its row loader. A new row type for these
// screens needs its own line here.
void registerRows()
{
    MMTableViewLayer::registerRowLoader(CellType_EquipCell, [] { return EquipCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_EquipDecomposeCell, [] { return EquipDecomposeCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_BagCell, [] { return BagCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_EquipTeamCell, [] { return EquipTeamCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_MagicCell, [] { return MagicCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_MagicTeamCell, [] { return MagicTeamCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_MagicLevelUpCell, [] { return MagicLevelUpCellLoader::loader(); });
}

Person* player(const char* caller)
{
    return itemactions::player(caller);
}

void toast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

// Walks the whole subtree and gives each menu found, at whatever depth, the same value: priority
// -200 puts them all at -201, one step ahead of the layer that owns them. The root itself is not
// changed, even if it is a menu, because only children are tested.
void setMenusPriority(marmot::MMNode* root, int priority)
{
    auto* children = root ? root->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(child)) menu->setTouchPriority(priority - 1);
        setMenusPriority(child, priority);
    }
}

// Kind 0 is a shortage of ingots and offers a top-up, with the panel as the box's callback; kind 1
// is silver and only shows a passing message. Any other kind does nothing. A null panel still gets
// the box, but no message box case is recorded.
void showCurrencyShortage(MMPanel* panel, int kind)
{
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    if (kind == 0) {
        boxes->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, panel, true, false);
        boxes->setMsgLabel("元宝不足", "充    值", "取    消");
        if (panel) panel->setMessageBoxCase(0);
    } else if (kind == 1) {
        boxes->setDynamicMsg("英雄，你的银两不足。");
    }
}

// On a missing sprite, an empty name or a frame not in the cache it returns false and the sprite
// keeps its current picture, so callers can try another name, as showIcon does.
bool showFrame(marmot::MMSprite* sprite, const std::string& name)
{
    if (sprite == nullptr || name.empty()) return false;
    marmot::MMSpriteFrame* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    if (frame == nullptr) return false;
    sprite->setDisplayFrame(frame);
    return true;
}

bool showIcon(marmot::MMSprite* sprite, const std::string& code, const char* fallback)
{
    if (showFrame(sprite, UIHelper::getCodeByType(1, code, "image/element/character/renwu/"))) return true;
    // A null fallback has to become an empty string, because std::string cannot be built from a
    // null pointer; showFrame then simply answers false.
    return showFrame(sprite, fallback ? fallback : "");
}

// The popup comes back filled but neither placed nor shown, which leaves both to the caller. Show
// type and slot are set before setData, so they are already in place when the piece is filled in.
// Null means the layout could not be read as an EquipInfoPanel.
marmot::MMNode* makeEquipInfo(Equipe* piece, int showType, int slotType, const std::string& companionId)
{
    auto* popup = dynamic_cast<EquipInfoPanel*>(UIHelper::getCCBLayer(
        "mmb/", "EquipInfoPanel", EquipInfoPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("ItemScreens: the equipment detail cannot be read");
        return nullptr;
    }
    popup->setShowType(showType);
    popup->setEquipType(slotType, companionId);
    popup->setData(piece);
    return popup;
}

void openEquipInfo(Equipe* piece, int showType)
{
    // The slot comes from the piece's own type, held as text, with 0 for a null piece, and no
    // companion is named. The cast also passes on a null popup, which the next line catches.
    auto* popup = dynamic_cast<TipLayer*>(makeEquipInfo(piece, showType, piece ? strtoi(piece->type) : 0, ""));
    if (popup == nullptr) return;
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Unlike the detail popups it goes to the fixed point (320, 480), not the centre given by
// SmartRes. Without a delegate the popup keeps whatever it starts with.
void openEquipStrengthen(Equipe* piece, MMPanel* delegate)
{
    auto* popup = dynamic_cast<EquipStrengthenInfo*>(
        UIHelper::getCCBLayer("mmb/", "EquipStrengthenInfo", EquipStrengthenInfoLoader::loader(), nullptr, "CommonInfo",
                              CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("ItemScreens: the strengthen popup cannot be read");
        return;
    }
    popup->setPosition(marmot::MMPoint(320, 480));
    popup->setData(piece);
    if (delegate) popup->setDelegate(delegate);
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Lists only the stats an item has, in the fixed order power, buff, magic power; the leading
// number tells which of the three a row is. Power "120", buff type 0 and magic power type "3" with
// "15" give two rows, numbered 0 and 2. The last test looks at the type, not the value, so a row
// can carry an empty or zero value.
std::vector<MagicStat> magicStats(const std::string& power, int buffType, const std::string& buffValue,
                                  const std::string& magicPowerType, const std::string& magicPower)
{
    auto given = [](const std::string& text) { return !text.empty() && text != "0"; };
    std::vector<MagicStat> rows;
    if (given(power)) rows.push_back({0, "ft_004.png", power});
    if (buffType != 0) rows.push_back({1, UIHelper::getMagicBufferCode(buffType), buffValue});
    if (given(magicPowerType)) rows.push_back({2, UIHelper::getMagicPowerTypeCode(magicPowerType), magicPower});
    return rows;
}

std::vector<MagicStat> magicStats(const MagicWeapon* magic)
{
    if (magic == nullptr) return {};
    return magicStats(magic->power, magic->buffType, magic->buffValue, magic->magicPowerType, magic->magicpower);
}

// The magic item must not be null, as its quality is read at once. Stats fill the slots from the
// left without gaps: with no buff, magic power (kind 2) lands in slot 1, so showValue should go by
// the stat's kind, not the slot, to know what it prints.
void showMagicLine(const MagicWeapon* magic, marmot::MMMenuItemImage* qualityBg, marmot::MMSprite* icon,
                   marmot::MMSprite* hexagon, marmot::MMSprite* const (&statIcons)[3],
                   marmot::MMLabelTTF* const (&statValues)[3],
                   const std::function<void(marmot::MMLabelTTF* holder, const MagicStat& stat, size_t slot)>& showValue)
{
    UIHelper::setQualityBgImage(magic->quality, qualityBg, icon);
    showFrame(hexagon, UIHelper::getQualityOfHexagonBg(magic->quality));
    // Everything is hidden first, since a reused row may still show more stats than the new item
    // has.
    for (int i = 0; i < 3; ++i) {
        if (statIcons[i]) statIcons[i]->setVisible(false);
        if (statValues[i]) statValues[i]->setVisible(false);
    }
    const std::vector<MagicStat> stats = magicStats(magic);
    for (size_t i = 0; i < stats.size() && i < 3; ++i) {
        if (statIcons[i]) {
            showFrame(statIcons[i], stats[i].icon);
            statIcons[i]->setVisible(true);
        }
        if (statValues[i]) {
            // The caller's function decides how the value is written; this helper only handles
            // which label is used and when it is visible.
            showValue(statValues[i], stats[i], i);
            statValues[i]->setVisible(true);
        }
    }
}

// The magic item counterpart of makeEquipInfo: show type and companion slot go in before the data,
// and the caller places and shows the result.
marmot::MMNode* makeMagicInfo(MagicWeapon* magic, int showType, const std::string& companionId, int slot)
{
    auto* popup = dynamic_cast<MagicInfoPanel*>(UIHelper::getCCBLayer(
        "mmb/", "MagicInfoPanel", MagicInfoPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("ItemScreens: the magic item detail cannot be read");
        return nullptr;
    }
    popup->setShowType(showType);
    popup->setNpcID(companionId, slot);
    popup->setData(magic);
    return popup;
}

void openMagicInfo(MagicWeapon* magic)
{
    auto* popup = dynamic_cast<TipLayer*>(makeMagicInfo(magic, 0, "", 0));
    if (popup == nullptr) return;
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Adds a confirm button at x 140 and a cancel button at x -140, both calling back on the panel,
// which must not be null. With a global offset of 0 and a captionRaise of 5, the buttons sit at y
// -422 and their captions at y -417.
void addChoiceButtons(MMPanel* panel, marmot::SEL_MenuHandler confirm, marmot::SEL_MenuHandler cancel,
                      const char* cancelCaption, float captionRaise)
{
    const float g = AutoLayer::shared()->getGlobalOffset();
    auto* menu = marmot::MMMenu::create();
    const struct {
        float x;
        marmot::SEL_MenuHandler action;
        const char* caption;
    } buttons[] = {{140, confirm, "确定"}, {-140, cancel, cancelCaption}};
    std::vector<marmot::MMLabelTTF*> captions;
    for (const auto& b : buttons) {
        marmot::MMSprite* normal = marmot::MMSprite::createWithSpriteFrameName("bt_normal_020.png");
        marmot::MMSprite* down = marmot::MMSprite::createWithSpriteFrameName("bt_down_020.png");
        // If either picture is missing the button is left out, but its caption is still made.
        if (normal && down) {
            auto* item = marmot::MMMenuItemSprite::create(normal, down, panel, b.action);
            item->setPosition(marmot::MMPoint(b.x, -422 + g));
            // Only the button is narrowed; the caption is a separate node, so its letters keep
            // their proportions.
            item->setScaleX(0.65f);
            menu->addChild(item);
        }
        marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(b.caption, "Helvetica-Bold", 26);
        label->setColor(marmot::mmColor3B{255, 255, 255});
        label->disableStroke();
        label->setPosition(marmot::MMPoint(b.x, -422 + captionRaise + g));
        captions.push_back(label);
    }
    menu->setPosition(marmot::MMPoint(0, 0));
    menu->setTouchPriority(-329);
    panel->addChild(menu);
    // Captions join the panel after the menu, so that they are drawn over the buttons instead of
    // under them.
    for (marmot::MMLabelTTF* label : captions) panel->addChild(label);
}

// The hook may not be installed, and may return no menu; in both cases nothing happens.
void showBottomMenu(bool shown)
{
    if (!MainSceneHooks::bottomMenu) return;
    if (marmot::MMNode* menu = MainSceneHooks::bottomMenu()) menu->setVisible(shown);
}

// Sets the flag on every entry, not just the chosen one, so an earlier selection is cleared in the
// same pass. An index outside the list, such as -1, deselects everything and leaves selectedId as
// it was.
void markSelection(marmot::MMArray* list, int index, std::string* selectedId)
{
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        marmot::MMObject* entry = list->objectAtIndex(i);
        const bool chosen = static_cast<int>(i) == index;
        if (auto* piece = dynamic_cast<Equipe*>(entry)) {
            piece->setSelected(chosen);
            if (chosen && selectedId) *selectedId = piece->instanceId;
        } else if (auto* magic = dynamic_cast<MagicWeapon*>(entry)) {
            magic->setSelected(chosen);
            if (chosen && selectedId) *selectedId = magic->instanceId;
        }
    }
}

// Returns the first match, or -1. An empty id never matches, so entries without an instance id are
// not taken for the selected one.
int indexOfSelectable(marmot::MMArray* list, const std::string& id)
{
    for (unsigned int i = 0; list && !id.empty() && i < list->count(); ++i) {
        marmot::MMObject* entry = list->objectAtIndex(i);
        auto* piece = dynamic_cast<Equipe*>(entry);
        auto* magic = dynamic_cast<MagicWeapon*>(entry);
        if ((piece && piece->instanceId == id) || (magic && magic->instanceId == id)) return static_cast<int>(i);
    }
    return -1;
}

// The order matters: the offset is saved before the reload replaces the table's content and put
// back afterwards. On the first load there is no table view yet, so nothing is saved or restored.
// The offset is stored per panel type, so passing another panel's type would overwrite that
// panel's saved place.
void reloadKeepingOffset(MMTableViewLayer* table, marmot::MMArray* list, int cellType, int panelType)
{
    GameInfo* info = GameInfo::getInstance();
    const bool hadTable = table->getTableView() != nullptr;
    if (hadTable) {
        info->setChangedOffSet(static_cast<::PanelType>(panelType), table->getContentOffSet());
        info->setIsSetChangeOffSet(true);
    }
    table->reload(list, static_cast<CellType>(cellType), true);
    if (hadTable) table->setContentOffSet(info->getChangedOffSet(static_cast<::PanelType>(panelType)));
}

void showSelectionMark(marmot::MMSprite* holder, bool selected)
{
    if (holder == nullptr) return;
    // The old mark goes first in every case, so repeated calls on a reused row never stack marks,
    // and selected = false needs no more than this.
    holder->removeChildByTag(kSelectionMarkTag, true);
    if (!selected) return;
    if (marmot::MMSprite* mark = marmot::MMSprite::createWithSpriteFrameName("bg_0010.png")) {
        const marmot::MMSize size = holder->getContentSize();
        // Child positions count from the holder's lower left corner, so half its size is the
        // middle: (50, 40) for a holder of 100 by 80.
        mark->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        holder->addChild(mark, 100, kSelectionMarkTag);
    }
}

}  // namespace ItemScreens
