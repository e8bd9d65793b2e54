/*
 * Shows one companion in a popup and lets the player act on it. The layout reader first binds the
 * named nodes, then onNodeLoaded wires the frame's buttons and moves the content into a scroll
 * view. After that one of the four fills writes the figures, so a fill must come after loading.
 * The lineup fill also stores the index that the left and right buttons use to find the companion
 * again. Links to other features go through three hooks shared by every popup and kept outside the
 * instances.
 */
#include "Classes/ui/panel/character/NPCInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

using companionviews::post;
using companionviews::toast;

// A function-local static is built on first use, so a hook can be set before a popup exists and
// does not depend on the order in which files set up their globals. The two functions below work
// the same way.
NPCInfo::ViewedPlayer& viewedPlayer()
{
    static NPCInfo::ViewedPlayer source;
    return source;
}

NPCInfo::MagicInfoMaker& magicInfoMaker()
{
    static NPCInfo::MagicInfoMaker make;
    return make;
}

NPCInfo::ReplaceChooser& replaceChooser()
{
    static NPCInfo::ReplaceChooser choose;
    return choose;
}

typedef CommonInfo::Callback Callback;

// Finds the companion afresh on each call and takes no reference, so callers see the lineup as it
// is now, not as it was when the popup was filled. No player, no list, an index outside the list
// or an entry that is not an NPC all give null.
NPC* lineupMember(int index)
{
    Person* me = companionviews::player("NPCInfo");
    marmot::MMArray* lineup = me ? me->getEquipNpcList(false, 1) : nullptr;
    if (lineup == nullptr || index < 0 || static_cast<unsigned int>(index) >= lineup->count()) return nullptr;
    return dynamic_cast<NPC*>(lineup->objectAtIndex(index));
}

// Callers test the result for null and keep the picture they have when the cache does not know the
// name.
marmot::MMSpriteFrame* frameNamed(const std::string& name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

void show(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

}  // namespace

NPCInfo::NPCInfo() = default;

NPCInfo::~NPCInfo()
{
    // Drops the texture's cache entry. The icon sprite still holds its own reference to the
    // texture until it is released below.
    if (!m_portraitPath.empty())
        marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(m_portraitPath.c_str());
    // Each bound node carries a reference that the popup gives up here, so a member added to
    // onAssignCCBMemberVariable must join this list too. Null entries were not bound or, like
    // m_pExpSprite, were already released and cleared in onNodeLoaded.
    for (marmot::MMNode* node :
         std::initializer_list<marmot::MMNode*>{m_pIcon, m_pExpSprite, m_pClass, m_pAttack, m_pDefense, m_pHp,
                                                m_pMagic, m_pName, m_pLv, m_pExpLabel, m_pWeaponName, m_pAttackType,
                                                m_pDes, m_pXianliValue, m_pWeaponIconBG, m_pWeaponIcon,
                                                m_sAttackSprite, m_sBuffSprite, m_sMagicAttackSprite, m_lAttackFont,
                                                m_lBuffFont, m_lMagicAttackFont, m_sPoint1, m_sPoint2, m_sPoint3,
                                                content, grade, m_pInfo, nodeSubHead, m_pInfoMenu, groundImg}) {
        if (node) node->release();
    }
    if (m_pShownNpc) m_pShownNpc->release();
    marmot::MMLog("NPCInfo进入析构");
}

// Returns an autoreleased popup, or null when init fails; the caller must add it to a parent or
// retain it. Nothing from the layout is bound yet at this point.
NPCInfo* NPCInfo::create()
{
    auto* popup = new NPCInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool NPCInfo::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    // Read during init, so a subclass that wants no backdrop must clear the flag in its
    // constructor. Alpha 155 of 255 darkens what lies behind by about 61 percent.
    if (m_ownBackdrop) {
        marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 155});
        dim->setPosition(marmot::MMPoint(-320, -480));
        addChild(dim);
    }
    m_rowWidth = 520;
    m_baseInfoHeight = 500;
    m_tianmingInfoHeight = 0;
    m_talentInfoHeight = 0;
    m_lineupIndex = 0;
    m_strMagicId.clear();
    m_strMagicTypeId.clear();
    m_bTemplateMagic = false;
    m_bOtherPlayer = false;
    return true;
}

void NPCInfo::onEnter()
{
    TipLayer::onEnter();
}

void NPCInfo::onExit()
{
    TipLayer::onExit();
}

// Claiming the touch makes its later move and end events come here as well, where the empty
// handlers drop them.
bool NPCInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void NPCInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void NPCInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

// Lower numbers are served first, so the frame, the menu and the scroll view go one below the
// popup, which would otherwise claim the touch before them. For example, -9200 here gives them
// -9201. This replaces the priorities set in onNodeLoaded.
void NPCInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_pInfoMenu) m_pInfoMenu->setTouchPriority(priority - 1);
    if (auto* scroll = getScrollView()) scroll->setTouchPriority(priority - 1);
}

// Matches the layout's member names letter for letter. A false result tells the reader that the
// name was not taken, either because it is unknown or because it belongs to another target.
bool NPCInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string m(name);
    if (m == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (m == "m_pExpSprite") bindLayoutMember(m_pExpSprite, node, name);
    else if (m == "m_pClass") bindLayoutMember(m_pClass, node, name);
    else if (m == "m_pAttack") bindLayoutMember(m_pAttack, node, name);
    else if (m == "m_pDefense") bindLayoutMember(m_pDefense, node, name);
    else if (m == "m_pHp") bindLayoutMember(m_pHp, node, name);
    else if (m == "m_pMagic") bindLayoutMember(m_pMagic, node, name);
    else if (m == "m_pName") bindLayoutMember(m_pName, node, name);
    else if (m == "m_pLv") bindLayoutMember(m_pLv, node, name);
    else if (m == "m_pExpLabel") bindLayoutMember(m_pExpLabel, node, name);
    else if (m == "m_pWeaponName") bindLayoutMember(m_pWeaponName, node, name);
    else if (m == "m_pAttackType") bindLayoutMember(m_pAttackType, node, name);
    else if (m == "m_pDes") bindLayoutMember(m_pDes, node, name);
    else if (m == "m_pXianliValue") bindLayoutMember(m_pXianliValue, node, name);
    else if (m == "m_pWeaponIconBG") bindLayoutMember(m_pWeaponIconBG, node, name);
    else if (m == "m_pWeaponIcon") bindLayoutMember(m_pWeaponIcon, node, name);
    else if (m == "m_sAttackSprite") bindLayoutMember(m_sAttackSprite, node, name);
    else if (m == "m_sBuffSprite") bindLayoutMember(m_sBuffSprite, node, name);
    else if (m == "m_sMagicAttackSprite") bindLayoutMember(m_sMagicAttackSprite, node, name);
    else if (m == "m_lAttackFont") bindLayoutMember(m_lAttackFont, node, name);
    else if (m == "m_lBuffFont") bindLayoutMember(m_lBuffFont, node, name);
    else if (m == "m_lMagicAttackFont") bindLayoutMember(m_lMagicAttackFont, node, name);
    else if (m == "m_sPoint1") bindLayoutMember(m_sPoint1, node, name);
    else if (m == "m_sPoint2") bindLayoutMember(m_sPoint2, node, name);
    else if (m == "m_sPoint3") bindLayoutMember(m_sPoint3, node, name);
    else if (m == "content") bindLayoutMember(content, node, name);
    else if (m == "grade") bindLayoutMember(grade, node, name);
    else if (m == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (m == "nodeSubHead") bindLayoutMember(nodeSubHead, node, name);
    else if (m == "m_pInfoMenu") bindLayoutMember(m_pInfoMenu, node, name);
    else if (m == "groundImg") bindLayoutMember(groundImg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler NPCInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // The magic item button is the one selector resolved by name; the frame's own buttons are
    // connected in onNodeLoaded through m_pInfo.
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackMagicInfo") == 0) return menu_selector(NPCInfo::callBackMagicInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler NPCInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Runs once the members are bound and prepares the popup for a fill. Each bound node is tested
// first, so a layout without some of them still loads.
void NPCInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo) {
        m_pInfo->setInfoUIType(2);
        m_pInfo->setTitle("人物信息", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
        // Close and middle both leave the popup. Left and right are connected whatever the button
        // type, and their handlers check m_btnType before acting.
        m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&NPCInfo::callBackExit));
        m_pInfo->setMiddleBtnCallBack(this, static_cast<Callback>(&NPCInfo::callBackExit));
        m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&NPCInfo::callBackLeftBtn));
        m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&NPCInfo::callBackRightBtn));
        m_pInfo->setTouchPriority(-9100);
    }
    if (content) {
        // Takes the content out of the layout so that it can join the scroll container below.
        // Between the two steps it has no parent, and the reference held by the member keeps it
        // alive. Passing false leaves its actions and scheduled calls in place.
        content->retain();
        content->removeFromParentAndCleanup(false);
        content->release();
    }
    if (groundImg) UIEffectsManager::shareManager()->playEffect(17, groundImg, nullptr, true, false);

    auto* scroll = marmot::extension::MMScrollView::create();
    // Alpha 0 makes the container invisible, so its red never shows.
    marmot::MMLayerColor* holder = marmot::MMLayerColor::create(marmot::mmColor4B{255, 0, 0, 0});
    scroll->setContainer(holder);
    scroll->setPosition(marmot::MMPoint(-300, -310));
    // The container and the blocks it stacks are placed by their lower left
    // corner, whatever their anchor says.
    holder->ignoreAnchorPointForPosition(true);
    holder->setAnchorPoint(marmot::MMPoint(0, 1));
    // m_viewHeight is read here, so a subclass must set its own height before the layout is
    // loaded.
    scroll->setViewSize(marmot::MMSize(2000, m_viewHeight));
    scroll->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    scroll->setTouchPriority(-9103);
    // The scroll view is not kept in a member; getScrollView finds it by this tag.
    addChild(scroll, 200, kScrollTag);
    if (content) {
        content->ignoreAnchorPointForPosition(true);
        content->setAnchorPoint(marmot::MMPoint(0, 1));
        content->setTag(kBaseTag);
        scroll->getContainer()->addChild(content);
    }

    // The fixed width makes a long description wrap at 260 instead of running out of its column.
    if (m_pDes) m_pDes->setDimensions(marmot::MMSize(260, 640));
    // A blank replaces the layout's placeholder text, so none of it shows before a fill writes the
    // real value.
    for (marmot::MMLabelTTF* label : {m_pAttack, m_pHp, m_pDefense, m_pMagic, m_pExpLabel, m_pXianliValue})
        show(label, " ");
    // One above the bar's order of 200, so the percentage is drawn over the bar where both share a
    // parent.
    if (m_pExpLabel) m_pExpLabel->setZOrder(201);

    // The layout's sprite serves as the pattern for the progress bar and is then thrown away. The
    // bar moves under nodeSubHead with the position and scale it already has.
    if (m_pExpSprite) {
        m_pExpSprite->setVisible(false);
        marmot::MMProgressTimer* bar = UIHelper::createProgressTimerFor(m_pExpSprite);
        if (bar && nodeSubHead) {
            // Removing the bar from its parent may drop the last reference, so it is held until
            // nodeSubHead owns it.
            bar->retain();
            bar->removeFromParentAndCleanup(false);
            nodeSubHead->addChild(bar, 200, kExpBarTag);
            bar->release();
            // The bar's empty part is a dark track: the percentage stands on
            // it, not on the stand's glowing ring behind.
            if (marmot::MMSprite* track = marmot::MMSprite::createWithSpriteFrameName("bg_exp_track.png")) {
                track->setPosition(bar->getPosition());
                track->setScaleX(bar->getScaleX());
                track->setScaleY(bar->getScaleY());
                nodeSubHead->addChild(track, 199);
            }
        }
        m_pExpSprite->removeFromParentAndCleanup(true);
        m_pExpSprite->release();
        // Must be cleared after the release, or the destructor would release the sprite a second
        // time.
        m_pExpSprite = nullptr;
    }

    // All three effect lines start hidden; showMagicWeaponInfo turns on the ones the item has.
    for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{
             m_sAttackSprite, m_sBuffSprite, m_sMagicAttackSprite, m_lAttackFont, m_lBuffFont, m_lMagicAttackFont,
             m_sPoint1, m_sPoint2, m_sPoint3}) {
        if (node) node->setVisible(false);
    }
    for (marmot::MMLabelTTF* label : {m_lAttackFont, m_lBuffFont, m_lMagicAttackFont}) show(label, " ");
    // The layout's positions are saved before anything moves. showMagicWeaponInfo measures from
    // them and not from the current positions, so a second fill does not add its shift to the
    // first.
    if (m_sAttackSprite) m_attackSpriteOrigin = m_sAttackSprite->getPosition();
    if (m_lAttackFont) m_attackFontOrigin = m_lAttackFont->getPosition();
}

// Gives null until onNodeLoaded has added the scroll view. The cast away from const is there
// because the tag lookup is not a const method.
marmot::extension::MMScrollView* NPCInfo::getScrollView() const
{
    return dynamic_cast<marmot::extension::MMScrollView*>(const_cast<NPCInfo*>(this)->getChildByTag(kScrollTag));
}

marmot::MMNode* NPCInfo::container() const
{
    marmot::extension::MMScrollView* scroll = getScrollView();
    return scroll ? scroll->getContainer() : nullptr;
}

marmot::MMProgressTimer* NPCInfo::getExpBar() const
{
    return nodeSubHead ? dynamic_cast<marmot::MMProgressTimer*>(nodeSubHead->getChildByTag(kExpBarTag)) : nullptr;
}

// The name must not be null, since it goes straight into a std::string. Names outside this list
// give null, even for some labels that are bound, such as m_pAttackType.
marmot::MMLabelTTF* NPCInfo::labelNamed(const char* member) const
{
    const std::string m(member);
    if (m == "m_pAttack") return m_pAttack;
    if (m == "m_pDefense") return m_pDefense;
    if (m == "m_pHp") return m_pHp;
    if (m == "m_pMagic") return m_pMagic;
    if (m == "m_pName") return m_pName;
    if (m == "m_pLv") return m_pLv;
    if (m == "m_pExpLabel") return m_pExpLabel;
    if (m == "m_pWeaponName") return m_pWeaponName;
    if (m == "m_pDes") return m_pDes;
    if (m == "m_pXianliValue") return m_pXianliValue;
    if (m == "m_lAttackFont") return m_lAttackFont;
    if (m == "m_lBuffFont") return m_lBuffFont;
    if (m == "m_lMagicAttackFont") return m_lMagicAttackFont;
    if (m == "grade") return grade;
    return nullptr;
}

marmot::MMSprite* NPCInfo::spriteNamed(const char* member) const
{
    const std::string m(member);
    if (m == "m_sAttackSprite") return m_sAttackSprite;
    if (m == "m_sBuffSprite") return m_sBuffSprite;
    if (m == "m_sMagicAttackSprite") return m_sMagicAttackSprite;
    if (m == "m_pIcon") return m_pIcon;
    return nullptr;
}

// ---- Fills ----

void NPCInfo::keepShown(Character* c)
{
    // Held, so a template the opener frees after the fill stays readable.
    if (c) c->retain();
    // The old companion is released after the new one is retained, so filling again with the same
    // object cannot free it in between. Passing null just lets the old one go.
    if (m_pShownNpc) m_pShownNpc->release();
    m_pShownNpc = c;
}

// The type is stored even without a frame, because the button handlers depend on it. Types 1 and 2
// use the same frame setting and the same right label and differ in the left one. The frame's own
// numbers are not these types: 0 maps to 1, and both 1 and 2 map to 2.
void NPCInfo::setBtnType(int type, std::string)
{
    m_btnType = type;
    if (m_pInfo == nullptr) return;
    switch (type) {
    case 0: m_pInfo->setInfoBtnType(1); break;
    case 1:
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setLabelString(CommonInfo_BtnLeft, "更换");
        m_pInfo->setLabelString(CommonInfo_BtnRight, "进阶");
        break;
    case 2:
        m_pInfo->setInfoBtnType(2);
        m_pInfo->setLabelString(CommonInfo_BtnLeft, "进化");
        m_pInfo->setLabelString(CommonInfo_BtnRight, "进阶");
        break;
    default: break;
    }
}

// Changes the pictures and nothing else, so the button still receives taps. That is why the left
// and right handlers test their conditions again and answer with a message. Each state needs its
// own sprite because a node can have one parent.
void NPCInfo::disableButton(int which)
{
    marmot::MMMenuItemImage* button =
        m_pInfo ? m_pInfo->getBtnByType(static_cast<CommonInfo_BtnType>(which)) : nullptr;
    if (button == nullptr) return;
    button->setNormalImage(marmot::MMSprite::createWithSpriteFrameName("bt_disable_007.png"));
    button->setSelectedImage(marmot::MMSprite::createWithSpriteFrameName("bt_disable_007.png"));
}

void NPCInfo::showPortrait(const std::string& code)
{
    if (m_pIcon == nullptr) return;
    std::string path = UIHelper::getCodeByType(0, code, companionviews::kPortraitFolder);
    // A companion without a portrait file gets the friend000 picture.
    if (!UIHelper::isFileExist(path)) path = UIHelper::getCodeByType(0, "friend000", companionviews::kPortraitFolder);
    // The previous portrait leaves the texture cache when the file changes, so switching
    // companions does not pile up large pictures. With an unchanged path the entry stays and the
    // load below can reuse it.
    if (!m_portraitPath.empty() && m_portraitPath != path)
        marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(m_portraitPath.c_str());
    m_pIcon->initWithFile(path.c_str());
    m_portraitPath = path;
}

void NPCInfo::showQuality(const std::string& quality)
{
    if (m_pClass == nullptr) return;
    if (auto* frame = frameNamed(UIHelper::getQualityOfHexagonBg(quality))) m_pClass->setDisplayFrame(frame);
}

// Live figures need both the flag and an object that really is an NPC; anything else shows the
// base figures. The level is passed in because a template has none of its own and is shown at "1".
void NPCInfo::fillBase(Character* c, const std::string& level, bool live)
{
    UIHelper::setNameAndGrade(m_pName, grade, c->name, c->potential);
    auto* npc = dynamic_cast<NPC*>(c);
    if (live && npc) {
        show(m_pAttack, UIHelper::shownFigure(npc->attack));
        show(m_pHp, UIHelper::shownFigure(npc->maxhp));
        show(m_pDefense, UIHelper::shownFigure(npc->defense));
        show(m_pMagic, UIHelper::shownFigure(npc->magic));
    } else {
        show(m_pAttack, UIHelper::shownFigure(c->baseAttack));
        show(m_pHp, UIHelper::shownFigure(c->baseHp));
        show(m_pDefense, UIHelper::shownFigure(c->baseDefense));
        show(m_pMagic, UIHelper::shownFigure(c->baseMagic));
    }
    show(m_pDes, c->description);
    show(m_pLv, UIHelper::levelText(level));
}

// The layout pass runs last because it places the blocks that the two calls before it prepare.
void NPCInfo::showSections(Character* c)
{
    showTianming(c);
    showTalent(c);
    updateInfoPosition();
}

// The index is stored before anything else because canEvolve and the button handlers look the
// companion up through it. If the lookup fails, the held companion is released and the labels are
// left as they were.
void NPCInfo::setData(int index, marmot::MMObject*)
{
    m_lineupIndex = index;
    NPC* c = lineupMember(index);
    keepShown(c);
    if (c == nullptr) return;
    GameInfo::getInstance()->setNPCID(c->instanceId);
    // The main member gets the evolve button and the others get replace. The type must be set
    // before canEvolve or the rank test greys a button, so that the frame already shows the right
    // pair.
    setBtnType(c->ismain ? 2 : 1, c->evoluationTargetId);
    if (c->ismain && !canEvolve()) disableButton(CommonInfo_BtnLeft);
    // With a highest rank of 5, a potential of "5" greys the rank button and "4" leaves it active.
    if (strtoi(c->potential) >= UIHelper::getMaxGradeByQuality(c->quality)) disableButton(CommonInfo_BtnRight);
    fillBase(c, c->level, true);
    showMagicOf(c, c->instanceId, false);
    show(m_pXianliValue, UIHelper::shownFigure(c->sortValue));
    showPortrait(c->code);
    showQuality(c->quality);
    Person* me = companionviews::player("NPCInfo");
    // The bar shows the player's experience, not the companion's. Without a player both figures
    // are "0", which hides the bar.
    showPercentAndScaleUI(getExpBar(), m_pExpLabel, me ? me->exp : "0", me ? me->nextLevelExp : "0");
    showSections(c);
}

// The compiler picks the overload by the pointer's declared type. An NPC passed as a Character
// pointer therefore lands in the template fill, with base figures and level 1.
void NPCInfo::setData(NPC* c, int)
{
    keepShown(c);
    if (c == nullptr) return;
    setBtnType(0, c->evoluationTargetId);
    fillBase(c, c->level, true);
    showMagicOf(c, c->instanceId, false);
    show(m_pXianliValue, UIHelper::shownFigure(c->sortValue));
    showPortrait(c->code);
    showQuality(c->quality);
    Person* me = companionviews::player("NPCInfo");
    showPercentAndScaleUI(getExpBar(), m_pExpLabel, me ? me->exp : "0", me ? me->nextLevelExp : "0");
    showSections(c);
}

void NPCInfo::setData(Character* c, int)
{
    keepShown(c);
    if (c == nullptr) return;
    setBtnType(0, c->evoluationTargetId);
    fillBase(c, "1", false);
    showMagicOf(c, c->instanceId, false);
    show(m_pXianliValue, UIHelper::shownFigure(c->baseBattlePower));
    showPortrait(c->code);
    // A maximum of "0" is how a fill asks for the bar and its label to be hidden.
    showPercentAndScaleUI(getExpBar(), m_pExpLabel, "0", "0");
    showQuality(c->quality);
    showSections(c);
}

void NPCInfo::setDataOfPlayerInfo(NPC* c)
{
    // Sends the magic item button to the viewed player's records instead of the user's own.
    m_bOtherPlayer = true;
    if (c == nullptr) return;
    setBtnType(0, c->evoluationTargetId);
    fillBase(c, c->level, true);
    showMagicOf(c, c->instanceId, true);
    show(m_pXianliValue, UIHelper::shownFigure(c->sortValue));
    showPortrait(c->code);
    showQuality(c->quality);
    const ViewedPlayer& viewed = viewedPlayer();
    // A figure whose hook is not set counts as "0", so without the maximum the bar is hidden.
    showPercentAndScaleUI(getExpBar(), m_pExpLabel, viewed.exp ? viewed.exp() : "0",
                          viewed.nextLevelExp ? viewed.nextLevelExp() : "0");
    showSections(c);
}

// Prefers the item the companion wears and falls back to a fresh template of its signature type. A
// missing player or an unset hook also ends in the fallback. If there is no template either, the
// item part is left as it was.
void NPCInfo::showMagicOf(Character* c, const std::string& npcId, bool otherPlayer)
{
    MagicWeapon* worn = nullptr;
    if (otherPlayer) {
        if (viewedPlayer().magicByType) worn = viewedPlayer().magicByType(c->geniusMagicType, npcId);
    } else if (Person* me = companionviews::player("NPCInfo")) {
        worn = me->getMagicByMagicType(c->geniusMagicType, npcId, "-1");
    }
    MagicWeapon* copy = nullptr;
    if (worn == nullptr) {
        copy = ItemManager::shareManager()->copyMagicByType(c->geniusMagicType);
        // callBackMagicInfo reads this flag later: a template has no record to look up by instance
        // id and is opened by its type id.
        m_bTemplateMagic = true;
    } else {
        m_bTemplateMagic = false;
    }
    MagicWeapon* shown = worn ? worn : copy;
    if (shown == nullptr) {
        marmot::MMLog("NPCInfo: no magic item of type %s", c->geniusMagicType.c_str());
        return;
    }
    // The ids are copied because a template is released at the end of this method, so the button
    // cannot rely on the pointer.
    m_strMagicTypeId = shown->id;
    m_strMagicId = shown->instanceId;
    showMagicWeaponInfo(shown, copy != nullptr);
    // The copy belongs to this method, and it is released after its texts have been handed to the
    // labels.
    if (copy) copy->release();
}

void NPCInfo::showMagicWeaponInfo(MagicWeapon* w, bool isTemplate)
{
    if (w == nullptr) return;
    show(m_pWeaponName, w->name);
    show(m_pAttackType, UIHelper::getScopeNameOfLabel(w->affectScope));
    if (m_pWeaponIcon) {
        const std::string frame = UIHelper::getCodeByType(1, w->code, companionviews::kPortraitFolder);
        if (auto* found = frameNamed(frame)) m_pWeaponIcon->setDisplayFrame(found);
    }
    UIHelper::setQualityBgFrame(w->quality, m_pWeaponIconBG, m_pWeaponIcon);

    // One effect line: its three nodes, whether the item has the effect, and what to show. The
    // order in the table is the order on screen from top to bottom.
    struct Line {
        marmot::MMSprite* icon;
        marmot::MMLabelTTF* value;
        marmot::MMSprite* bullet;
        bool shown;
        std::string frame;
        std::string text;
    };
    const std::string power = isTemplate ? w->basePower : w->power;
    std::string buff;
    // A template has no rolled buff value, so the buff type chooses which base figure stands in
    // for it. Type 0 has none, and its line is not shown.
    if (isTemplate) {
        switch (w->buffType) {
        case 1: buff = w->baseAttack; break;
        case 2: buff = w->baseDefense; break;
        case 3: buff = w->baseMagic; break;
        case 4: buff = w->baseHp; break;
        default: break;
        }
    } else {
        buff = w->buffValue;
    }
    // The tests against "0" compare text, not numbers. The first two values get a percent sign and
    // the third is shown as it is.
    const Line lines[] = {
        {m_sAttackSprite, m_lAttackFont, m_sPoint1, power != "0", "ft_004.png", power + "%"},
        {m_sBuffSprite, m_lBuffFont, m_sPoint2, w->buffType != 0, UIHelper::getMagicBufferCode(w->buffType),
         buff + "%"},
        {m_sMagicAttackSprite, m_lMagicAttackFont, m_sPoint3, w->magicPowerType != "0",
         UIHelper::getMagicPowerTypeCode(w->magicPowerType), isTemplate ? w->baseMagicPower : w->magicpower},
    };
    // The lines' icons stand clear of the item's frame and of each other:
    // the column moves right of the frame's edge when the layout puts it
    // closer, and a line is an icon's height and a gap below the last.
    const float kIconGap = 6;
    float iconWidth = 0;
    float iconHeight = 0;
    // Lines that will stay hidden are measured too, so the spacing does not depend on which
    // effects the item has.
    for (const Line& line : lines) {
        if (!line.icon) continue;
        iconWidth = std::max(iconWidth, line.icon->getContentSize().width * line.icon->getScaleX());
        iconHeight = std::max(iconHeight, line.icon->getContentSize().height * line.icon->getScaleY());
    }
    // The frame's right edge as drawn: its quality background, the item's
    // icon and the quality border the icon holds.
    float frameRight = 0;
    for (marmot::MMNode* part : {static_cast<marmot::MMNode*>(m_pWeaponIconBG), static_cast<marmot::MMNode*>(m_pWeaponIcon)}) {
        if (part == nullptr) continue;
        frameRight = std::max(frameRight, part->boundingBox().getMaxX());
        marmot::MMArray* borders = part->getChildren();
        for (unsigned int i = 0; borders && i < borders->count(); ++i) {
            auto* border = static_cast<marmot::MMNode*>(borders->objectAtIndex(i));
            if (!border->isVisible()) continue;
            // A border's box is in the coordinates of the part that holds it. The transform brings
            // it into those of the part's parent, so that it can be compared with the part's own
            // edge and with the saved icon position.
            const marmot::MMRect box =
                marmot::MMRectApplyAffineTransform(border->boundingBox(), part->nodeToParentTransform());
            frameRight = std::max(frameRight, box.getMaxX());
        }
    }
    // Half the icon's width is added because the position is taken as the icon's middle. With a
    // frame edge at 100 and an icon 40 wide, the middle must be at 126 or further right: a layout
    // position of 110 gives a shift of 16, and 140 gives 0.
    const float shift = std::max(0.0f, frameRight + kIconGap + iconWidth / 2 - m_attackSpriteOrigin.x);
    // An icon 24 high would need 30, so the minimum of 35 applies; one 40 high gives 46.
    const float step = std::max(35.0f, iconHeight + kIconGap);
    float y = 0;
    for (const Line& line : lines) {
        // A skipped line does not advance y, so the remaining lines close up. If the second effect
        // is missing, the third stands one step below the first.
        if (!line.shown) continue;
        if (line.icon) {
            if (auto* frame = frameNamed(line.frame)) line.icon->setDisplayFrame(frame);
            line.icon->setVisible(true);
            line.icon->setPosition(marmot::MMPoint(m_attackSpriteOrigin.x + shift, m_attackSpriteOrigin.y - y));
        }
        if (line.bullet) {
            line.bullet->setVisible(true);
            line.bullet->setPosition(
                marmot::MMPoint(m_attackSpriteOrigin.x + shift + 32, m_attackSpriteOrigin.y - y - 2));
        }
        if (line.value) {
            if (line.value == m_lMagicAttackFont) line.value->removeAllChildrenWithCleanup(true);
            line.value->setString(line.text.c_str());
            line.value->setVisible(true);
            line.value->setPosition(marmot::MMPoint(m_attackFontOrigin.x + shift, m_attackFontOrigin.y - y));
        }
        y += step;
    }
}

// Bar and label are each optional. With 250 of 1000 the bar is set to 25 and the label reads
// "25%"; with 1200 of 1000 the share is capped and both show 100. The label cuts off fractions, so
// two thirds reads "66%".
void NPCInfo::showPercentAndScaleUI(marmot::MMProgressTimer* bar, marmot::MMLabelTTF* label, std::string current,
                                    std::string maximum)
{
    // Hides both parts and returns before the division, which would otherwise divide by zero.
    if (strtoi(maximum) == 0) {
        if (bar) bar->setVisible(false);
        if (label) label->setVisible(false);
        return;
    }
    float p = static_cast<float>(std::atof(current.c_str())) / static_cast<float>(std::atof(maximum.c_str()));
    marmot::MMLog("百分比fPercent == %f", p);
    if (p > 1) p = 1;
    if (bar) bar->setPercentage(p * 100);
    show(label, std::to_string(static_cast<int>(p * 1000 / 10)) + "%");
}

// Depends on m_lineupIndex, so the answer is about the shown companion after the lineup fill. The
// companion must have a next form, the player must not own that form yet, and the player's level,
// not the companion's, must reach the requirement. A requirement of "30" passes at level 30 and
// fails at 29.
bool NPCInfo::canEvolve()
{
    NPC* c = lineupMember(m_lineupIndex);
    Person* me = companionviews::player("NPCInfo");
    if (c == nullptr || me == nullptr) return false;
    return c->evoluationLevel != "0" && !me->isHavaNPC(c->evoluationTargetId) &&
           strtoi(c->evolveRequiredLevel) <= strtoi(me->level);
}

// ---- Buttons ----

void NPCInfo::callBackExit(marmot::MMObject*)
{
    // The parent may hold the last reference, so no member may be touched after this line.
    removeFromParentAndCleanup(true);
}

void NPCInfo::callBackLeftBtn(marmot::MMObject*)
{
    if (m_btnType == 1) {
        const int index = m_lineupIndex;
        ReplaceChooser choose = replaceChooser();
        // Keeps the popup alive through the panel switch and its own removal, whatever the
        // listeners of the message do with it. The matching release must stay the last use of the
        // object.
        retain();
        post("uiChangePanel", marmot::MMInteger::create(PanelType_Team));
        auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage());
        // Must follow the post, because the current panel has to be the formation screen by then.
        // The index and the hook were copied beforehand.
        if (choose && host) choose(host->getCurPanel(), index);
        removeFromParentAndCleanup(true);
        release();
    } else if (m_btnType == 2) {
        if (canEvolve()) {
            retain();
            post("uiChangePanel", marmot::MMInteger::create(PanelType_Huashen));
            removeFromParentAndCleanup(true);
            release();
        } else {
            const std::string level = m_pShownNpc ? m_pShownNpc->evolveRequiredLevel : "0";
            toast("等级达到" + level + "级才能进化");
        }
    }
}

void NPCInfo::callBackRightBtn(marmot::MMObject*)
{
    // The handler is connected for every button type, so it has to turn away popups without a rank
    // button itself.
    if (m_btnType != 1 && m_btnType != 2) return;
    NPC* c = lineupMember(m_lineupIndex);
    if (c == nullptr) return;
    // Repeats the test from the fill, since a greyed button can still be tapped.
    if (strtoi(c->potential) >= UIHelper::getMaxGradeByQuality(c->quality)) {
        toast("该伙伴已满阶");
        return;
    }
    retain();
    post("uiChangePanel", marmot::MMInteger::create(PanelType_Advance));
    auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage());
    if (host) {
        // The companion goes to whatever panel is current after the switch, so this too has to
        // come after the post.
        if (MMPanel* next = host->getCurPanel()) next->setData(c);
    }
    removeFromParentAndCleanup(true);
    release();
}

// Looks the item up again at the time of the tap instead of keeping a pointer from the fill, so an
// item that is gone by then makes the tap do nothing. Another player's records are tried first,
// then the template route, then the user's own items.
void NPCInfo::callBackMagicInfo(marmot::MMObject*)
{
    MagicWeapon* w = nullptr;
    if (m_bOtherPlayer) {
        if (viewedPlayer().magicById) w = viewedPlayer().magicById(m_strMagicId);
    } else if (m_bTemplateMagic) {
        UIHelper::showInfoByEntityType(3, m_strMagicTypeId, 2);
        return;
    } else if (Person* me = companionviews::player("NPCInfo")) {
        w = me->getMagicByID(m_strMagicId);
    }
    if (w == nullptr) return;
    if (!magicInfoMaker()) {
        marmot::MMLog("NPCInfo: the magic item popup is not built");
        return;
    }
    // A node that is not a TipLayer is dropped, because the tip manager stacks layers of that
    // type. Under the hook's contract it is autoreleased, so it needs no release here.
    auto* popup = dynamic_cast<TipLayer*>(magicInfoMaker()(w, m_bOtherPlayer));
    if (popup == nullptr) return;
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// ---- Hooks ----

void NPCInfo::setViewedPlayer(ViewedPlayer source)
{
    viewedPlayer() = std::move(source);
}

void NPCInfo::setMagicInfoMaker(MagicInfoMaker make)
{
    magicInfoMaker() = std::move(make);
}

void NPCInfo::setReplaceChooser(ReplaceChooser choose)
{
    replaceChooser() = std::move(choose);
}

// Returns to the state before any hook was set: viewed companions show template items and no
// experience bar, the item popup is not opened, and replace just switches the panel.
void NPCInfo::resetHooksForTests()
{
    viewedPlayer() = ViewedPlayer();
    magicInfoMaker() = nullptr;
    replaceChooser() = nullptr;
}

NPCInfoLoader* NPCInfoLoader::loader()
{
    auto* loader = new NPCInfoLoader();
    loader->autorelease();
    return loader;
}

// Makes the layout's root an NPCInfo, so that the reader's bindings and selectors arrive at this
// class. The result is null when init fails.
marmot::MMNode* NPCInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return NPCInfo::create();
}
