/*
 * Presents a single award in a popup and, on closing, can tell the rest of the game by a
 * notification. The layout reader creates the popup through the loader, hands over the named
 * nodes, asks for the menu handler and ends with onNodeLoaded, which sets the frame's fixed texts.
 * setData then fills in the award and chooses the button wiring and the line of text by show type.
 * It has to come after loading, because nodes that are not bound yet are skipped silently. What
 * the detail button needs is copied from the award, so the award itself is not held.
 */
#include "Classes/ui/panel/Award/AwardInfoOne.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/Award/AwardIcon.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const unsigned char kDimOpacity = 160;

// The congratulation of one award by its kind: the text and whether its
// placeholders take the name, the count or both.
struct Congratulation {
    int kind;
    const char* text;
    bool name;
    bool count;
};

// The two flags must match the number of %s in the text, since they decide how many arguments are
// passed to snprintf. A kind without a row gets an empty line.
const Congratulation kCongratulations[] = {
    {2, "恭喜，获得%sX%s", true, true},       {3, "恭喜，获得法宝%s", true, false},
    {5, "恭喜，获得装备%sX%s", true, true},   {6, "获得%s", true, false},
    {7, "恭喜，获得%sX%s", true, true},       {8, "恭喜，获得坐骑%sX%s", true, true},
    {10, "恭喜，获得伙伴%s", true, false},    {12, "恭喜，获得%s", true, false},
    {101, "恭喜，获得银两%s", false, true},   {102, "恭喜，获得体力%s", false, true},
    {103, "恭喜，获得精力%s", false, true},   {104, "恭喜，获得经验%s", false, true},
    {105, "恭喜，获得元宝%s", false, true},   {106, "恭喜，获得功德%s", false, true},
};

// The whole text, however long the name or count: the line is a label, not a
// fixed buffer.
std::string congratulationFor(const AwardData& award)
{
    for (const Congratulation& c : kCongratulations) {
        if (c.kind != award.kind) continue;
        // With one placeholder, first is whichever of name and count the row asks for; second is
        // used only when both flags are set.
        const char* first = c.name ? award.name.c_str() : award.count.c_str();
        const char* second = award.count.c_str();
        // A call with no buffer only measures: it returns the length without the closing zero. A
        // text of 20 bytes thus gets a vector of 21, and the second call writes it in full.
        const int size = c.name && c.count ? std::snprintf(nullptr, 0, c.text, first, second)
                                           : std::snprintf(nullptr, 0, c.text, first);
        // snprintf reports an encoding error as a negative number, which must not reach the size
        // computation below.
        if (size < 0) return "";
        std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
        if (c.name && c.count)
            std::snprintf(text.data(), text.size(), c.text, first, second);
        else
            std::snprintf(text.data(), text.size(), c.text, first);
        return text.data();
    }
    return "";
}

}  // namespace

AwardInfoOne::~AwardInfoOne()
{
    marmot::MMLog("AwardInfoOne进入析构");
    // Gives up one reference for each bound layout node; members the layout did not fill are null
    // and are skipped.
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_lSubTitle);
    MM_SAFE_RELEASE(m_lItemName);
    MM_SAFE_RELEASE(m_lDes);
    MM_SAFE_RELEASE(m_sIconSprite);
    MM_SAFE_RELEASE(m_sIconSpriteBG);
    MM_SAFE_RELEASE(fragmentSprite);
    MM_SAFE_RELEASE(m_pMenu);
}

AwardInfoOne* AwardInfoOne::create()
{
    auto* popup = new AwardInfoOne();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool AwardInfoOne::init()
{
    setTouchEnabled(true);
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, kDimOpacity));
    dim->setPosition(marmot::MMPoint(-320, -480));
    addChild(dim);
    return true;
}

void AwardInfoOne::onEnter()
{
    // Goes straight to MMLayer, past TipLayer's version, and onExit does the same, so entering and
    // leaving stay a matching pair.
    marmot::MMLayer::onEnter();
}

void AwardInfoOne::onExit()
{
    marmot::MMLayer::onExit();
}

bool AwardInfoOne::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return true;
}

void AwardInfoOne::setTipLayerTouchPriority(int priority)
{
    // Given -2100, the popup takes -2100 while the frame and the menu take -2101, so the buttons
    // are asked before the popup that would claim the touch.
    setTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

bool AwardInfoOne::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // False tells the caller that the node was not taken here, either because it is meant for
    // another target or because the name is unknown.
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "m_pInfo")
        bindLayoutMember(m_pInfo, node, "m_pInfo");
    else if (n == "m_lSubTitle")
        bindLayoutMember(m_lSubTitle, node, "m_lSubTitle");
    else if (n == "m_lItemName")
        bindLayoutMember(m_lItemName, node, "m_lItemName");
    else if (n == "m_lDes")
        bindLayoutMember(m_lDes, node, "m_lDes");
    else if (n == "m_sIconSprite")
        bindLayoutMember(m_sIconSprite, node, "m_sIconSprite");
    else if (n == "m_sIconSpriteBG")
        bindLayoutMember(m_sIconSpriteBG, node, "m_sIconSpriteBG");
    else if (n == "fragmentSprite")
        bindLayoutMember(fragmentSprite, node, "fragmentSprite");
    else if (n == "m_pMenu")
        bindLayoutMember(m_pMenu, node, "m_pMenu");
    else
        return false;
    return true;
}

marmot::SEL_MenuHandler AwardInfoOne::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // The detail button is the only handler resolved by name; the closing handler is wired in code
    // by showUIbyType.
    if (target == this && name && std::strcmp(name, "callBackInfo") == 0)
        return menu_selector(AwardInfoOne::callBackInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler AwardInfoOne::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                    const char* name)
{
    return nullptr;
}

void AwardInfoOne::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pInfo) {
        m_pInfo->setTitle("奖励提示", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "确定");
        m_pInfo->showDownBg(true);
        m_pInfo->setInfoName("awardInfoOne");
    }
    // Hidden until setData learns whether the award is a soul stone.
    if (fragmentSprite) fragmentSprite->setVisible(false);
}

void AwardInfoOne::showUIbyType(int type)
{
    if (type != 0 || !m_pInfo) return;
    m_pInfo->setInfoUIType(1);
    m_pInfo->setInfoBtnType(1);
    // Both buttons lead to callBackBtn, so the close notification is posted whichever of them is
    // used.
    m_pInfo->setMiddleBtnCallBack(this, menu_selector(AwardInfoOne::callBackBtn));
    m_pInfo->setCloseBtnCallBack(this, menu_selector(AwardInfoOne::callBackBtn));
}

void AwardInfoOne::setData(AwardData* award, int showType)
{
    if (!award) return;
    // Copied because callBackInfo runs on a later tap, when the caller's award may be gone.
    m_awardKind = award->kind;
    m_typeId = award->typeId;
    m_showType = showType;
    showUIbyType(showType);
    if (m_lItemName) m_lItemName->setString(award->name.c_str());
    if (m_lDes) m_lDes->setString(award->description.c_str());
    if (fragmentSprite) fragmentSprite->setVisible(award->isSoulStone);
    // The two kinds share the icon lookup and differ in the helper that draws the quality
    // background. Empty text counts as 0 here just as in showAwardIcon, so both choose the same
    // branch; other kinds leave the sprites as loaded.
    switch (std::atoi(award->displayKind.c_str())) {
    case 0:
        showAwardIcon(*award, m_sIconSprite);
        UIHelper::setNpcQualityBgFrame(award->quality, m_sIconSpriteBG, m_sIconSprite);
        break;
    case 1:
        showAwardIcon(*award, m_sIconSprite);
        UIHelper::setQualityBgFrame(award->quality, m_sIconSpriteBG, m_sIconSprite);
        break;
    default:
        break;
    }
    if (!m_lSubTitle) return;
    if (showType == 0)
        m_lSubTitle->setString(congratulationFor(*award).c_str());
    else if (showType == 1)
        m_lSubTitle->setString(award->secondText.c_str());
}

void AwardInfoOne::callBackBtn(marmot::MMObject* sender)
{
    // The name outlives the popup, which may go with its removal.
    const std::string notification = m_closeNotification;
    // Removal may drop the last reference, so an extra one keeps the popup alive until the call
    // has returned.
    retain();
    removeFromParentAndCleanup(true);
    release();
    if (!notification.empty()) marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(notification.c_str());
}

void AwardInfoOne::callBackInfo(marmot::MMObject* sender)
{
    UIHelper::showInfoByEntityType(m_awardKind, m_typeId, 2);
}

AwardInfoOneLoader* AwardInfoOneLoader::loader()
{
    auto* loader = new AwardInfoOneLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* AwardInfoOneLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    // A failed init makes this null, so the reader then gets no root node.
    return AwardInfoOne::create();
}
