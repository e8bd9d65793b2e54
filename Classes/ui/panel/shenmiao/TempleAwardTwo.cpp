/*
 * Extends the gains popup with one award item and its details. Binding and selector lookup share
 * the work with TempleAwardOne, so the frame, the two gain labels and "close" behave as they do
 * there. setData draws the item and keeps its kind and id, which callBackInfo needs when the icon
 * is tapped later.
 */
#include "Classes/ui/panel/shenmiao/TempleAwardTwo.h"

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

// Only the four members added here are released; the base destructor runs next and releases the
// frame and the gain labels.
TempleAwardTwo::~TempleAwardTwo()
{
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_lName);
    MM_SAFE_RELEASE(m_sIcon);
}

TempleAwardTwo* TempleAwardTwo::create()
{
    auto* popup = new TempleAwardTwo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void TempleAwardTwo::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    // Unlike the base class, this uses the frame's own two-argument version, so the frame's menu
    // moves along too.
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

bool TempleAwardTwo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // The base takes its three names first; a name it refuses comes down to the checks below.
    if (TempleAwardOne::onAssignCCBMemberVariable(target, member, node)) return true;
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_sIconBG") bindLayoutMember(m_sIconBG, node, member);
    else if (key == "m_lName") bindLayoutMember(m_lName, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TempleAwardTwo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "callBackInfo")
        return menu_selector(TempleAwardTwo::callBackInfo);
    // "close" is resolved here, by the base.
    return TempleAwardOne::onResolveCCBCCMenuItemSelector(target, name);
}

void TempleAwardTwo::setData(AwardData* entry, int)
{
    // A null entry leaves the popup showing what it had.
    if (entry == nullptr) return;
    // Kept as members because a tap comes after this call, when the entry may be gone.
    m_entityKind = entry->kind;
    m_entityId = entry->typeId;
    if (m_lName) m_lName->setString(entry->name.c_str());
    const std::string frame = UIHelper::getCodeByType(1, entry->code, "image/element/character/renwu/");
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* shown = frames->spriteFrameByName(frame.c_str());
    if (shown == nullptr) shown = frames->spriteFrameByName("item025_b.png");
    if (m_sIcon && shown) m_sIcon->setDisplayFrame(shown);
    UIHelper::setQualityBgImage(entry->quality, m_sIconBG, m_sIcon);
}

void TempleAwardTwo::callBackInfo(marmot::MMObject*)
{
    // Before setData has run, these are still the defaults, kind 0 and an empty id.
    UIHelper::showInfoByEntityType(m_entityKind, m_entityId, 2);
}

TempleAwardTwoLoader* TempleAwardTwoLoader::loader()
{
    auto* made = new TempleAwardTwoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* TempleAwardTwoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleAwardTwo::create();
}
