/*
 * Keeps the nodes of an award row from the moment the layout is read until the row is destroyed.
 * Names arrive one at a time through bind, complete then reports what never came, and the drawing
 * helpers work on what was stored. Those helpers check their own node for null, but a row that
 * writes to the labels directly has to see complete return true first.
 */
#include "Classes/ui/panel/jingjichang/AwardRowMembers.h"

#include "Classes/framework/utils/LayoutMember.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

// The icon's texture goes first because it is reached through head, which is released a few lines
// later.
AwardRowMembers::~AwardRowMembers()
{
    releaseIconTexture();
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(des);
    MM_SAFE_RELEASE(head);
    MM_SAFE_RELEASE(fl1);
    MM_SAFE_RELEASE(m1);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_sGetSprite);
    MM_SAFE_RELEASE(fragmentSprite);
}

// True means that the name is known, not that a usable node was stored; complete answers that.
bool AwardRowMembers::bind(const std::string& member, marmot::MMNode* node)
{
    if (member == "name") bindLayoutMember(name, node, "name");
    else if (member == "des") bindLayoutMember(des, node, "des");
    else if (member == "head") bindLayoutMember(head, node, "head");
    else if (member == "fl1") bindLayoutMember(fl1, node, "fl1");
    else if (member == "m1") bindLayoutMember(m1, node, "m1");
    else if (member == "m_sIconBG") bindLayoutMember(m_sIconBG, node, "m_sIconBG");
    else if (member == "m_pBtn") bindLayoutMember(m_pBtn, node, "m_pBtn");
    else if (member == "m_sGetSprite") bindLayoutMember(m_sGetSprite, node, "m_sGetSprite");
    else if (member == "fragmentSprite") bindLayoutMember(fragmentSprite, node, "fragmentSprite");
    else return false;
    return true;
}

bool AwardRowMembers::complete(const char* owner) const
{
    bool whole = true;
    // Does not stop at the first gap, so one call logs each missing node by name.
    auto need = [&](const void* member, const char* label) {
        if (member != nullptr) return;
        marmot::MMLog("%s: the layout gave no %s", owner, label);
        whole = false;
    };
    need(name, "name");
    need(des, "des");
    need(head, "head");
    need(fl1, "fl1");
    need(m1, "m1");
    need(m_sIconBG, "m_sIconBG");
    need(m_pBtn, "m_pBtn");
    need(m_sGetSprite, "m_sGetSprite");
    need(fragmentSprite, "fragmentSprite");
    return whole;
}

void AwardRowMembers::showBtnNormal(bool normal)
{
    if (m_pBtn == nullptr) return;
    marmot::MMSprite* up = marmot::MMSprite::createWithSpriteFrameName(normal ? "bt_normal_001.png" : "bt_disable_001.png");
    marmot::MMSprite* down = marmot::MMSprite::createWithSpriteFrameName(normal ? "bt_down_001.png" : "bt_disable_001.png");
    // Both sprites are checked before either is set, so the button cannot end up with one new and
    // one old image.
    if (up == nullptr || down == nullptr) {
        marmot::MMLog("AwardRowMembers: the button frames are not loaded");
        return;
    }
    m_pBtn->setNormalImage(up);
    m_pBtn->setSelectedImage(down);
}

void AwardRowMembers::releaseIconTexture()
{
    if (head == nullptr || head->getTexture() == nullptr) return;
    // The cache is shared, so the entry goes for other users of the same texture too.
    marmot::MMTextureCache::sharedTextureCache()->removeTexture(head->getTexture());
}

void AwardRowMembers::showIcon(const std::string& frameName)
{
    if (head == nullptr) return;
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* frame = cache->spriteFrameByName(frameName.c_str());
    // If the fallback frame is not loaded either, the icon keeps the frame it had.
    if (frame == nullptr) frame = cache->spriteFrameByName("friend000_b.png");
    if (frame) head->setDisplayFrame(frame);
}
