/*
 * Fills the evolution page and the strip of heads it scrolls. For both, a loader's createCCNode
 * makes the node, onAssignCCBMemberVariable binds the named children, and onNodeLoaded does the
 * set-up that needs them. After that loadNPC drives the page: it takes either the player's own
 * companion or the template as its record, writes the labels from it and hands the type id to the
 * strip. The strip is reached through the scroll view's container, and its load sizes itself to
 * suit the 600-wide view that loadNPC sets. Both classes own one reference to each bound child
 * until their destructor runs.
 */
#include "Classes/ui/TuJian/TuJianWjJinHua.h"

#include <algorithm>
#include <memory>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/TuJian/TuJianNormal.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

constexpr const char* kPillType = "40019";

// A label member stays null until the layout binds it, so an unbound label is skipped here and the
// callers need no check of their own.
void setText(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

}  // namespace

// ---- The chain strip ----

TuJianWjJinHuaContainer::~TuJianWjJinHuaContainer()
{
    // Each head, arrow and the marker carries one reference owned by the strip. A pointer stored
    // here by another route would need its own retain, or this release would drop someone else's
    // reference.
    for (TuJianCell1*& cell : head) MM_SAFE_RELEASE(cell);
    for (marmot::MMSprite*& arrow : m_jian) MM_SAFE_RELEASE(arrow);
    MM_SAFE_RELEASE(m_curNpc);
}

TuJianWjJinHuaContainer* TuJianWjJinHuaContainer::create()
{
    auto* strip = new TuJianWjJinHuaContainer();
    if (!strip->init()) {
        delete strip;
        return nullptr;
    }
    // The caller gets an autoreleased strip and must retain it or add it to a parent to keep it.
    strip->autorelease();
    return strip;
}

bool TuJianWjJinHuaContainer::init()
{
    // A plain layer: the panel base's list header has no place in a strip.
    return marmot::MMLayer::init();
}

void TuJianWjJinHuaContainer::onEnter()
{
    MMPanel::onEnter();
}

void TuJianWjJinHuaContainer::onExit()
{
    MMPanel::onExit();
}

bool TuJianWjJinHuaContainer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name,
                                                        marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "curNpc") {
        bindLayoutMember(m_curNpc, node, name);
        return true;
    }
    // Layout names count from 1 and the slots from 0, so "head1" lands in head[0] and "jian3" in
    // m_jian[2].
    for (int i = 0; i < kHeads; ++i) {
        if (member == "head" + std::to_string(i + 1)) {
            bindLayoutMember(head[i], node, name);
            return true;
        }
        // There is one arrow fewer than heads; the bound check keeps "jian4" from being written
        // past the end of m_jian.
        if (i < kHeads - 1 && member == "jian" + std::to_string(i + 1)) {
            bindLayoutMember(m_jian[i], node, name);
            return true;
        }
    }
    return false;
}

marmot::SEL_MenuHandler TuJianWjJinHuaContainer::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianWjJinHuaContainer::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                               const char*)
{
    return nullptr;
}

void TuJianWjJinHuaContainer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Every slot starts hidden because load only turns on the ones it fills. The shift of 2 to the
    // left is relative, so running this twice on the same node would move it twice.
    auto hide = [](marmot::MMNode* node) {
        if (node == nullptr) return;
        node->setVisible(false);
        node->setPositionX(node->getPositionX() - 2);
    };
    for (TuJianCell1* cell : head) hide(cell);
    for (marmot::MMSprite* arrow : m_jian) hide(arrow);
}

// Fills the slots from the right: the last shown chain element goes to slot 3, the one before it
// to slot 2, and so on. A chain of two puts element 0 in slot 2 and element 1 in slot 3, with
// slots 0 and 1 left hidden. It relies on onNodeLoaded having hidden everything first.
void TuJianWjJinHuaContainer::load(const std::string& typeId)
{
    marmot::MMArray* chain = WordController::GetInstance()->GetJinhuaById(typeId);
    auto* scroll = dynamic_cast<marmot::extension::MMScrollView*>(getParent());
    int n = 1;
    auto show = [&](int slot, const std::string& id) {
        TuJianCell1* cell = head[slot];
        if (cell == nullptr) return;
        cell->load(2, id, true);
        cell->setVisible(true);
        cell->setParentScrollView(scroll);
        // The marker only moves sideways, to the head whose id equals the requested one; its
        // height stays as laid out.
        if (id == typeId && m_curNpc) m_curNpc->setPositionX(cell->getPositionX());
    };
    if (chain) {
        // A chain longer than four is cut to its first four elements, which keeps the slot index
        // kHeads - 1 - k from going below 0.
        n = std::min(static_cast<int>(chain->count()), kHeads);
        for (int k = 0; k < n; ++k) {
            auto* element = dynamic_cast<marmot::MMString*>(chain->objectAtIndex(n - 1 - k));
            if (element) show(kHeads - 1 - k, element->getString());
        }
    } else {
        // Without a chain the companion stands alone in the third slot. n stays 1, so no arrow is
        // turned on and the width below comes to 140.
        show(2, typeId);
    }
    // Arrows also fill from the right, one fewer than the heads: n = 2 shows only m_jian[2], n = 4
    // shows m_jian[2], [1] and [0].
    for (int i = 0; i <= n - 2; ++i)
        if (m_jian[2 - i]) m_jian[2 - i]->setVisible(true);
    // Three heads give 230 * 3 - 90 = 600, exactly the view width loadNPC sets, so there is
    // nothing to scroll. Four give 830 and keep the touch.
    if (scroll && n <= 3) scroll->setTouchEnabled(false);
    setContentSize(marmot::MMSize(230.0f * n - 90, 180));
    setPosition(marmot::MMPoint(0, 0));
}

// Reaches the heads only, hidden ones included. The strip's own priority is set separately by the
// page.
void TuJianWjJinHuaContainer::setTouch(int priority)
{
    for (TuJianCell1* cell : head)
        if (cell) cell->setTouch(priority);
}

TuJianWjJinHuaContainerLoader* TuJianWjJinHuaContainerLoader::loader()
{
    auto* loader = new TuJianWjJinHuaContainerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjJinHuaContainerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjJinHuaContainer::create();
}

// ---- The page ----

TuJianWjJinHua::~TuJianWjJinHua()
{
    // The members have different types, so they are gathered as plain nodes to be released in one
    // loop. A newly bound member has to be added to this list as well.
    for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{
             m_normalInfo, m_sQuality, m_name, m_pLv, m_pHuaDanCount, m_pGongDe, m_pHuaLv, m_lHuashenExp,
             m_pCurrentHP, m_pCurrentAttack, m_pCurrentDefense, m_pCurrentMagic, m_pNextHP, m_pNextAttack,
             m_pNextDefense, m_pNextMagic, m_scrollJinhua, head0}) {
        if (node) node->release();
    }
}

TuJianWjJinHua* TuJianWjJinHua::create()
{
    auto* page = new TuJianWjJinHua();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool TuJianWjJinHua::init()
{
    // Calls MMLayer::init directly rather than going through TipLayer, and turns touch on itself.
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TuJianWjJinHua::onEnter()
{
    TipLayer::onEnter();
}

void TuJianWjJinHua::onExit()
{
    TipLayer::onExit();
}

// Spreads one base value over the page's parts. With a base of -200 the scroll view gets -203, the
// strip -202, the strip's heads -201 and the frame -200. Parts not yet bound are skipped, so the
// call has to come after the layout is loaded.
void TuJianWjJinHua::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_normalInfo) m_normalInfo->setTipLayerTouchPriority(priority, false);
    if (m_scrollJinhua) m_scrollJinhua->setTouchPriority(priority - 3);
    if (TuJianWjJinHuaContainer* strip = getStrip()) {
        strip->setTouchPriority(priority - 2);
        strip->setTouch(priority - 1);
    }
}

bool TuJianWjJinHua::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string m(name);
    if (m == "normalInfo") bindLayoutMember(m_normalInfo, node, name);
    else if (m == "m_sQuality") bindLayoutMember(m_sQuality, node, name);
    else if (m == "name") bindLayoutMember(m_name, node, name);
    else if (m == "m_pLv") bindLayoutMember(m_pLv, node, name);
    else if (m == "m_pHuaDanCount") bindLayoutMember(m_pHuaDanCount, node, name);
    else if (m == "m_pGongDe") bindLayoutMember(m_pGongDe, node, name);
    else if (m == "m_pHuaLv") bindLayoutMember(m_pHuaLv, node, name);
    else if (m == "m_lHuashenExp") bindLayoutMember(m_lHuashenExp, node, name);
    else if (m == "m_pCurrentHP") bindLayoutMember(m_pCurrentHP, node, name);
    else if (m == "m_pCurrentAttack") bindLayoutMember(m_pCurrentAttack, node, name);
    else if (m == "m_pCurrentDefense") bindLayoutMember(m_pCurrentDefense, node, name);
    else if (m == "m_pCurrentMagic") bindLayoutMember(m_pCurrentMagic, node, name);
    else if (m == "m_pNextHP") bindLayoutMember(m_pNextHP, node, name);
    else if (m == "m_pNextAttack") bindLayoutMember(m_pNextAttack, node, name);
    else if (m == "m_pNextDefense") bindLayoutMember(m_pNextDefense, node, name);
    else if (m == "m_pNextMagic") bindLayoutMember(m_pNextMagic, node, name);
    else if (m == "scrollJinhua") bindLayoutMember(m_scrollJinhua, node, name);
    else if (m == "head1") bindLayoutMember(head0, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TuJianWjJinHua::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianWjJinHua::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                      const char*)
{
    return nullptr;
}

void TuJianWjJinHua::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The close button belongs to the frame, not to this page, so it is wired by callback here
    // instead of through the selector resolvers, which return null.
    if (m_normalInfo) m_normalInfo->setBtnCloseCallBack(this, menu_selector(TuJianWjJinHua::close));
}

TuJianWjJinHuaContainer* TuJianWjJinHua::getStrip() const
{
    // Null when the scroll view is unbound or its container is of another type; both callers check
    // for that.
    return m_scrollJinhua ? dynamic_cast<TuJianWjJinHuaContainer*>(m_scrollJinhua->getContainer()) : nullptr;
}

// Uses the same names as onAssignCCBMemberVariable, so the two lists must change together. Names
// of members that are not labels, such as "scrollJinhua", give null, and the returned label is
// still owned by the page.
marmot::MMLabelTTF* TuJianWjJinHua::labelNamed(const std::string& m) const
{
    if (m == "name") return m_name;
    if (m == "m_pLv") return m_pLv;
    if (m == "m_pHuaDanCount") return m_pHuaDanCount;
    if (m == "m_pGongDe") return m_pGongDe;
    if (m == "m_pHuaLv") return m_pHuaLv;
    if (m == "m_lHuashenExp") return m_lHuashenExp;
    if (m == "m_pCurrentHP") return m_pCurrentHP;
    if (m == "m_pCurrentAttack") return m_pCurrentAttack;
    if (m == "m_pCurrentDefense") return m_pCurrentDefense;
    if (m == "m_pCurrentMagic") return m_pCurrentMagic;
    if (m == "m_pNextHP") return m_pNextHP;
    if (m == "m_pNextAttack") return m_pNextAttack;
    if (m == "m_pNextDefense") return m_pNextDefense;
    if (m == "m_pNextMagic") return m_pNextMagic;
    return nullptr;
}

void TuJianWjJinHua::showPercent(marmot::MMLabelTTF* label, const std::string& value, int)
{
    // The value is text and is not parsed, so "12" becomes "12%". The third parameter is ignored.
    setText(label, value + "%");
}

bool TuJianWjJinHua::loadNPC(std::string typeId)
{
    if (m_normalInfo) m_normalInfo->setTitle(2, typeId);
    // These defaults are what an unowned companion shows; only the owned branch below overwrites
    // them.
    std::string level = "1";
    std::string evolveLevel = "0";
    std::string attack = "0", defense = "0", hp = "0", magic = "0";
    PersonManager* people = PersonManager::shareManager();
    Person* me = people->getMe();
    Character* record = nullptr;
    // The template is consulted only when there is no player or the player lacks this companion.
    // If the companion is reported as owned but cannot be fetched, record stays null and the page
    // closes.
    if (me && me->isHavaNPC(typeId)) {
        NPC* npc = me->getNpcByTypeID(typeId);
        record = npc;
        if (npc) {
            level = npc->level;
            evolveLevel = npc->evolvelevel;
            attack = npc->buffAttack;
            defense = npc->buffDefense;
            hp = npc->buffHp;
            magic = npc->buffMagic;
        }
    } else if (marmot::MMDictionary* templates = people->getAllNpcDic()) {
        record = dynamic_cast<Character*>(templates->objectForKey(typeId));
    }
    if (record == nullptr) {
        marmot::MMLog("TuJianWjJinHua: no companion %s; the page closes", typeId.c_str());
        // Removal can drop the last reference to the page, so no member is touched after this
        // call. On false, the caller must not use the page unless it holds a reference of its own.
        close();
        return false;
    }
    if (m_sQuality) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(record->quality);
        // If the cache has no frame of that name, the sprite keeps the picture it already has.
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_sQuality->setDisplayFrame(frame);
    }
    setText(m_name, record->name);
    setText(m_pLv, UIHelper::levelText(level));
    setText(m_pHuaLv, evolveLevel);
    sClient::Item* pills = me ? me->getItemByType(kPillType) : nullptr;
    // Both a missing item and an item with an empty count read as "0".
    setText(m_pHuaDanCount, pills && !pills->count.empty() ? pills->count : "0");
    setText(m_pGongDe, me ? me->merit : "0");
    // Shows the evolution level out of the highest one, for example "0/10" for an unowned
    // companion whose highest level is 10.
    setText(m_lHuashenExp, evolveLevel + "/" + record->evoluationLevel);
    if (head0) head0->load(2, typeId, false);
    showPercent(m_pCurrentAttack, attack);
    showPercent(m_pCurrentDefense, defense);
    showPercent(m_pCurrentHP, hp);
    showPercent(m_pCurrentMagic, magic);
    marmot::MMLog("npc->evolveLevel==%s,npc->EvoluationLevel==%s", evolveLevel.c_str(),
                  record->evoluationLevel.c_str());
    // The two levels are compared as text, so they count as equal only when written the same way.
    if (evolveLevel == record->evoluationLevel) {
        for (marmot::MMLabelTTF* label : {m_pNextAttack, m_pNextDefense, m_pNextHP, m_pNextMagic}) setText(label, "--");
    } else {
        // Evolution level 3 asks for the row of level 4. The returned object belongs to this
        // function, and the unique_ptr deletes it at the end of the block, after setText has taken
        // the values.
        std::unique_ptr<HuashenAble> next(people->getHuashenDataByLevel(std::to_string(strtoi(evolveLevel) + 1)));
        showPercent(m_pNextAttack, next->buffAttack);
        showPercent(m_pNextDefense, next->buffDefense);
        showPercent(m_pNextHP, next->buffHp);
        showPercent(m_pNextMagic, next->buffMagic);
    }
    if (m_scrollJinhua) {
        // The view size must stay at 600 wide to match the strip's rule that up to three heads
        // need no scrolling.
        m_scrollJinhua->setViewSize(marmot::MMSize(600, 180));
        m_scrollJinhua->setClippingToBounds(true);
    }
    if (TuJianWjJinHuaContainer* strip = getStrip()) strip->load(typeId);
    else marmot::MMLog("TuJianWjJinHua: the scroll view holds no chain strip");
    return true;
}

void TuJianWjJinHua::close(marmot::MMObject*)
{
    // The parent's reference goes away here, which may destroy the page.
    removeFromParentAndCleanup(true);
}

TuJianWjJinHuaLoader* TuJianWjJinHuaLoader::loader()
{
    auto* loader = new TuJianWjJinHuaLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjJinHuaLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjJinHua::create();
}
