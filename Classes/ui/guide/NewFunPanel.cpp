/*
 * Announces a newly opened function in a popup and leads the player to it. setData() takes a type
 * from 0 to 5, which indexes one table for the name, the line and the picture; go(), the handler
 * of the frame's middle button, uses the same type to start a guide or to ask for a panel change
 * by notification. The frame m_pInfo draws the title and the button, so onNodeLoaded() has to set
 * it up once the layout has bound it. The helpers in newfun wrap the panel change and the frame's
 * priority.
 */
#include "Classes/ui/guide/NewFunPanel.h"

#include <cstring>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/guide/NewFunStep.h"
#include "Classes/ui/guide/NewFunSupport.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

using marmot::MMPoint;

namespace {

struct NewFunction {
    const char* name;
    const char* line;
    const char* picture;
};

// The row number is the type, so go() and its page table depend on this order.
const NewFunction kFunctions[] = {
    {"历练", "完成历练，获得珍稀装备", "bg_048.png"},
    {"竞技场", "击败所有对手，成为溟岚霸主", "bg_041.png"},
    {"炼金工厂", "炼金工厂中，可炼制装备，法宝，珍贵道具", "bg_039.png"},
    {"六道轮回", "六道轮回，突破18重地狱", "bg_037.png"},
    {"降妖", "降妖除魔，获得大量功德", "bg_040.png"},
    {"论道", "参加论道，成为大罗金仙", "bg_038.png"},
};

// The bound must equal the number of rows in kFunctions, since the lookups rely on this test to
// stay inside the table.
bool known(int type) { return type >= 0 && type < 6; }

marmot::MMNotificationCenter* centre() { return marmot::MMNotificationCenter::sharedNotificationCenter(); }

}  // namespace

namespace newfun {

// Observers run inside postNotification(), so they see the force flag, and it is down again before
// later panel changes. Without `force` the flag is left as it was.
void changePanel(int type, bool force)
{
    GameInfo* info = GameInfo::getInstance();
    if (force) info->setIsForceChangePanel(true);
    centre()->postNotification("uiChangePanel", marmot::MMInteger::create(type));
    if (force) info->setIsForceChangePanel(false);
}

// The frame: its dimming covers the window from the popup at the centre.
void setFramePriority(CommonInfo* frame, int priority)
{
    if (frame == nullptr) return;
    // One below the popup's own priority, so the frame is asked first and its button gets the
    // touch before the popup claims it.
    frame->setTipLayerTouchPriority(priority - 1, false);
    frame->setBGLayerPositon(MMPoint(-320, -480));
}

}  // namespace newfun

// ---- NewFunPanel ----

NewFunPanel::~NewFunPanel()
{
    marmot::MMLog("NewFunPanel进入析构");
    // The texture is reached through the icon, so this must come before the icon is released.
    if (icon != nullptr && icon->getTexture() != nullptr)
        marmot::MMTextureCache::sharedTextureCache()->removeTexture(icon->getTexture());
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(newFunNameLabel);
    MM_SAFE_RELEASE(icon);
    MM_SAFE_RELEASE(l1);
}

NewFunPanel* NewFunPanel::create()
{
    auto* popup = new NewFunPanel();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool NewFunPanel::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

// The priority is set after the base class has entered, so kTouchPriority is the value that stays,
// for the popup and for its frame.
void NewFunPanel::onEnter()
{
    TipLayer::onEnter();
    setTipLayerTouchPriority(kTouchPriority);
}

bool NewFunPanel::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) { return true; }

void NewFunPanel::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    newfun::setFramePriority(m_pInfo, priority);
}

bool NewFunPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    if (std::strcmp(name, "m_pInfo") == 0) bindLayoutMember(m_pInfo, node, name);
    else if (std::strcmp(name, "newFunNameLabel") == 0) bindLayoutMember(newFunNameLabel, node, name);
    else if (std::strcmp(name, "icon") == 0) bindLayoutMember(icon, node, name);
    else if (std::strcmp(name, "l1") == 0) bindLayoutMember(l1, node, name);
    else return false;
    return true;
}

marmot::extension::SEL_CCControlHandler NewFunPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::SEL_MenuHandler NewFunPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*) { return nullptr; }

// Without a frame there is no title and no button to set up, so it logs and stops.
void NewFunPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo == nullptr) {
        marmot::MMLog("NewFunPanel: the layout has no frame");
        return;
    }
    m_pInfo->setInfoUIType(4);
    m_pInfo->setInfoBtnType(1);
    m_pInfo->setTitle("有新玩法啦", true);
    m_pInfo->setSubTitle("", false);
    // With the close button hidden, the middle button is the frame's way out, and it runs go().
    if (marmot::MMNode* close = m_pInfo->getBtnByType(CommonInfo_BtnClose)) close->setVisible(false);
    m_pInfo->setLabelString(CommonInfo_BtnMiddle, "前往");
    m_pInfo->setBtnCallBack(CommonInfo_BtnMiddle, this, static_cast<CommonInfo::Callback>(&NewFunPanel::go));
    m_pInfo->showDownBg(true);
}

// The three lookups share one guard: an unknown type gives an empty text instead of a read past
// the table.
const char* NewFunPanel::nameOf(int type) { return known(type) ? kFunctions[type].name : ""; }
const char* NewFunPanel::lineOf(int type) { return known(type) ? kFunctions[type].line : ""; }
const char* NewFunPanel::pictureOf(int type) { return known(type) ? kFunctions[type].picture : ""; }

void NewFunPanel::setData(int type, marmot::MMObject*)
{
    // Stored before the check, so for an unknown type go() falls to its default case and just
    // closes the popup.
    m_nNewFunType = type;
    if (!known(type)) {
        marmot::MMLog("NewFunPanel: no function %d", type);
        return;
    }
    if (icon != nullptr) {
        marmot::MMTextureCache* cache = marmot::MMTextureCache::sharedTextureCache();
        // Drops the previous picture from the cache before the next is loaded. The sprite holds
        // its own reference, so the old texture lives on until setTexture() replaces it.
        if (icon->getTexture() != nullptr) cache->removeTexture(icon->getTexture());
        const std::string file = std::string("image/ui/common/disable/") + pictureOf(type);
        if (marmot::MMTexture2D* picture = cache->addImage(file.c_str())) {
            icon->setTexture(picture);
            const marmot::MMSize size = picture->getContentSize();
            // setTexture() keeps the old rectangle, so the new picture would be cropped or misread
            // if its size differs.
            icon->setTextureRect(marmot::MMRect(0, 0, size.width, size.height));
        }
    }
    if (newFunNameLabel != nullptr) newFunNameLabel->setString(nameOf(type));
    if (l1 != nullptr) l1->setString(lineOf(type));
}

void NewFunPanel::go(marmot::MMObject*)
{
    // Removing the popup may drop its last reference while this method still runs, so it holds one
    // of its own until the end.
    retain();
    GameInfo* info = GameInfo::getInstance();
    switch (m_nNewFunType) {
    case 0:
        // Type 0 starts a guide instead of changing the panel. If no guide can be started, the
        // popup closes all the same.
        if (NewFunStep* step = NewFunStep::startInRunningScene()) step->showGuideStep(0);
        break;
    case 1: newfun::changePanel(PanelType_PK, true); break;
    case 2: case 3: case 4: case 5: {
        // Indexed by type - 2: type 4 reads kPages[2] and gives 5. The sub index is set before the
        // change is posted, so observers can already read it.
        static const int kPages[] = {2, 1, 5, 19};
        info->setLilianSubIndex(kPages[m_nNewFunType - 2]);
        newfun::changePanel(PanelType_Lilian, true);
        break;
    }
    default: break;
    }
    removeFromParentAndCleanup(true);
    release();
}

NewFunPanelLoader* NewFunPanelLoader::loader()
{
    auto* loader = new NewFunPanelLoader();
    loader->autorelease();
    return loader;
}

// The reader gets an autoreleased popup, or null if init() failed.
marmot::MMNode* NewFunPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return NewFunPanel::create();
}
