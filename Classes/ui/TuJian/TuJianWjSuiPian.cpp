/*
 * Shows where a companion's spirit stones can be got, as a page with a list of source rows, and
 * handles both. The layout reader binds nodes by name and onNodeLoaded builds the list; loadNPC
 * has to come after that, because it skips labels that are still null. loadNPC either asks for the
 * level records, whose notification runs loadData, or calls loadData at once. loadData fetches the
 * sources, leaves the companion id in GameInfo for the rows and reloads the list. A row's setData
 * turns one source text into captions, counts and a button, and the button posts the notifications
 * that switch the panel and close.
 */
#include "Classes/ui/TuJian/TuJianWjSuiPian.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/ui/TuJian/TuJianNormal.h"
#include "Classes/ui/TuJian/TuJianPageList.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The one source text that is not looked up as a level id. setData and callBackBtn both compare
// against it, so the two must go on using the same constant.
constexpr const char* kDraw = "chou";

// A label the layout did not bind is skipped, so callers need no null checks of their own.
void setText(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

// Takes labels, menus and sprites in one braced list, as they all convert to MMNode*. Null entries
// are passed over.
void setShown(std::initializer_list<marmot::MMNode*> nodes, bool shown)
{
    for (marmot::MMNode* node : nodes)
        if (node) node->setVisible(shown);
}

}  // namespace

// ---- The page ----

TuJianWjSuiPian::~TuJianWjSuiPian()
{
    // The pointers released here each hold a reference of their own. m_tableLayer is left out
    // because it belongs to tableViewParent, and releasing it here would drop a reference the page
    // never took.
    MM_SAFE_RELEASE(FragmentName);
    MM_SAFE_RELEASE(heroDes);
    MM_SAFE_RELEASE(heroNums);
    MM_SAFE_RELEASE(noWay);
    MM_SAFE_RELEASE(getWayCellNode);
    MM_SAFE_RELEASE(m_normalInfo);
    MM_SAFE_RELEASE(soulHead);
    MM_SAFE_RELEASE(tableViewParent);
    MM_SAFE_RELEASE(m_stageArr);
}

// Until autorelease the object has one plain reference and no other holder, so a failed init can
// delete it directly. The caller must add the page to a parent or retain it to keep it.
TuJianWjSuiPian* TuJianWjSuiPian::create()
{
    auto* page = new TuJianWjSuiPian();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool TuJianWjSuiPian::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TuJianWjSuiPian::onEnter()
{
    // Registered only while the page is on stage and paired with onExit, so a reply that arrives
    // before onEnter or after onExit does not reach loadData.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TuJianWjSuiPian::loadData), "TujianSuipian", nullptr);
    TipLayer::onEnter();
}

void TuJianWjSuiPian::onExit()
{
    // A registration left behind could call loadData on a page that has been destroyed.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TipLayer::onExit();
}

// Smaller numbers get a touch earlier. With -9100 the frame stays at -9100, the portrait gets
// -9101 and the list -9103. The base call comes first so that the values set after it are the ones
// that last.
void TuJianWjSuiPian::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_normalInfo) m_normalInfo->setTipLayerTouchPriority(priority, false);
    if (m_tableLayer) m_tableLayer->setTouchPriority(priority - 3);
    // The header's detail button comes before the frame, which takes every touch.
    if (soulHead) soulHead->setTouch(priority - 1);
}

// Returns false for another target or an unknown name, which tells the reader that this object did
// not take the node. A name added to the layout needs a branch here, a field and a release in the
// destructor.
bool TuJianWjSuiPian::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "FragmentName") bindLayoutMember(FragmentName, node, name);
    else if (member == "heroDes") bindLayoutMember(heroDes, node, name);
    else if (member == "heroNums") bindLayoutMember(heroNums, node, name);
    else if (member == "noWay") bindLayoutMember(noWay, node, name);
    else if (member == "getWayCellNode") bindLayoutMember(getWayCellNode, node, name);
    else if (member == "selectBar") bindLayoutMember(m_normalInfo, node, name);
    else if (member == "soulHead") bindLayoutMember(soulHead, node, name);
    else if (member == "tableViewParent") bindLayoutMember(tableViewParent, node, name);
    else return false;
    return true;
}

// The page offers no handlers by name; its close button is wired in onNodeLoaded through the frame
// instead.
marmot::SEL_MenuHandler TuJianWjSuiPian::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianWjSuiPian::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                       const char*)
{
    return nullptr;
}

// Runs once the members are bound, so the frame and tableViewParent can be used here. The list has
// to exist before loadData, which otherwise has nothing to reload.
void TuJianWjSuiPian::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_normalInfo) {
        m_normalInfo->setBtnCloseCallBack(this, menu_selector(TuJianWjSuiPian::close));
        // The qualified name calls TipLayer's own version directly and bypasses an override in the
        // frame's class.
        m_normalInfo->TipLayer::setTipLayerTouchPriority(-9100);
    }
    m_tableLayer = tujian::makePageList(tableViewParent, marmot::MMSize(500, 100), CellType_TuJianWjSuiPianCell, "TuJianWjSuiPian");
    if (noWay) noWay->setVisible(false);
}

marmot::MMLabelTTF* TuJianWjSuiPian::labelNamed(const std::string& member) const
{
    if (member == "FragmentName") return FragmentName;
    if (member == "heroDes") return heroDes;
    if (member == "heroNums") return heroNums;
    if (member == "noWay") return noWay;
    return nullptr;
}

// Fills the title and portrait first, then looks up the template for the name and the number of
// stones needed. On false the page has already left its parent and may be destroyed, so the caller
// must not touch it unless it holds a reference.
bool TuJianWjSuiPian::loadNPC(std::string id)
{
    m_npcId = id;
    if (m_normalInfo) m_normalInfo->setTitle(0, id);
    if (soulHead) soulHead->load(0, id, true);
    marmot::MMDictionary* templates = PersonManager::shareManager()->getAllNpcDic();
    auto* shown = templates ? dynamic_cast<Character*>(templates->objectForKey(id)) : nullptr;
    if (shown == nullptr) {
        marmot::MMLog("TuJianWjSuiPian: no companion template %s; the page closes", id.c_str());
        close();
        return false;
    }
    // Stays "0" when there is no player, no stone list or no entry of this type. The first match
    // wins. The count is kept as text: "12" held and "30" needed give "12/30".
    std::string owned = "0";
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* stones = me ? me->getSoulNPCList() : nullptr;
    for (unsigned int i = 0; stones && i < stones->count(); ++i) {
        auto* stone = dynamic_cast<SoulNPC*>(stones->objectAtIndex(i));
        if (stone && stone->typeId == id) {
            owned = stone->count;
            break;
        }
    }
    setText(FragmentName, shown->name);
    setText(heroNums, owned + "/" + shown->spiritToRecruit);
    setText(heroDes, WordFormat::format(WordController::GetInstance()->GetWordByKey("TujianSuipianDes"),
                                        {shown->spiritToRecruit, shown->name}));
    // When the records still have to be fetched, the list stays unbuilt until the "TujianSuipian"
    // notification calls loadData. Otherwise it is built before this method returns.
    if (TaskManager::shareManager()->getIsFirstGetLevelData()) {
        GameManager::shareManager()->sendMessage("GetLevelRecords");
    } else {
        loadData();
    }
    return true;
}

// Serves both as the notification's callback and as a direct call, and ignores its argument. It
// relies on m_npcId, which loadNPC sets.
void TuJianWjSuiPian::loadData(marmot::MMObject*)
{
    marmot::MMArray* sources = WordController::GetInstance()->GetStageBySoulId(m_npcId);
    // The new array is retained before the old one is released, because both may be the same
    // object and the release could otherwise free it.
    if (sources) sources->retain();
    if (m_stageArr) m_stageArr->release();
    m_stageArr = sources;
    if (m_stageArr && m_stageArr->count() > 0) {
        // Must come before the reload: a new row reads this id in its onNodeLoaded and later loads
        // its portrait with it.
        GameInfo::getInstance()->setNPCID(m_npcId);
        if (noWay) noWay->setVisible(false);
        if (m_tableLayer) m_tableLayer->reload(m_stageArr, CellType_TuJianWjSuiPianCell, true);
    } else if (noWay) {
        noWay->setVisible(true);
    }
}

void TuJianWjSuiPian::close(marmot::MMObject*)
{
    // This may drop the last reference to the page, so no member may be used after it.
    removeFromParentAndCleanup(true);
}

TuJianWjSuiPianLoader* TuJianWjSuiPianLoader::loader()
{
    auto* loader = new TuJianWjSuiPianLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjSuiPianLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjSuiPian::create();
}

// ---- One source ----

TuJianWjSuiPianCell::~TuJianWjSuiPianCell()
{
    MM_SAFE_RELEASE(characterNode);
    MM_SAFE_RELEASE(drop);
    MM_SAFE_RELEASE(passName);
    MM_SAFE_RELEASE(mainFbName);
    MM_SAFE_RELEASE(mainFbNums);
    MM_SAFE_RELEASE(m_pFightBtn);
    MM_SAFE_RELEASE(m_sChallengeTtf);
    MM_SAFE_RELEASE(open);
    MM_SAFE_RELEASE(m_pMenu);
}

TuJianWjSuiPianCell* TuJianWjSuiPianCell::create()
{
    auto* row = new TuJianWjSuiPianCell();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool TuJianWjSuiPianCell::init()
{
    return true;
}

void TuJianWjSuiPianCell::onEnter()
{
    TableCell::onEnter();
}

void TuJianWjSuiPianCell::onExit()
{
    TableCell::onExit();
}

// Two layout names differ from their fields: "m_go" is bound to m_sChallengeTtf and "noOpen" to
// open. Renaming a field therefore must not change the string beside it.
bool TuJianWjSuiPianCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "characterNode") bindLayoutMember(characterNode, node, name);
    else if (member == "drop") bindLayoutMember(drop, node, name);
    else if (member == "passName") bindLayoutMember(passName, node, name);
    else if (member == "mainFbName") bindLayoutMember(mainFbName, node, name);
    else if (member == "mainFbNums") bindLayoutMember(mainFbNums, node, name);
    else if (member == "m_pFightBtn") bindLayoutMember(m_pFightBtn, node, name);
    else if (member == "m_go") bindLayoutMember(m_sChallengeTtf, node, name);
    else if (member == "noOpen") bindLayoutMember(open, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TuJianWjSuiPianCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                             const char* name)
{
    // The name must match the layout's callback text exactly; any other name gets no handler.
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackFightBtn") == 0) return menu_selector(TuJianWjSuiPianCell::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianWjSuiPianCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                           const char*)
{
    return nullptr;
}

void TuJianWjSuiPianCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The id is copied once, when the row is created, so the row keeps it even if GameInfo later
    // holds another.
    m_npcId = GameInfo::getInstance()->getNPCID();
    // Saved now because setData may overwrite the label with the draw's caption, after which the
    // laid out text could not be read back.
    if (m_sChallengeTtf) m_levelCaption = m_sChallengeTtf->getString();
    // Touch priority belongs to the menu and not to its items, so it is set on the button's
    // parent.
    marmot::MMMenu* menu = m_pFightBtn ? dynamic_cast<marmot::MMMenu*>(m_pFightBtn->getParent()) : nullptr;
    if (menu) menu->setTouchPriority(-2059);
    // The row's portrait button as well, as the fusion rows give theirs.
    if (characterNode) characterNode->setTouch(-2059);
}

marmot::MMLabelTTF* TuJianWjSuiPianCell::labelNamed(const std::string& member) const
{
    if (member == "drop") return drop;
    if (member == "passName") return passName;
    if (member == "mainFbName") return mainFbName;
    if (member == "mainFbNums") return mainFbNums;
    if (member == "m_go") return m_sChallengeTtf;
    return nullptr;
}

// Rows are reused, so each kind of source has to undo what another kind left visible or hidden. An
// entry that is not a string leaves the row unchanged.
void TuJianWjSuiPianCell::setData(marmot::MMObject* entry)
{
    auto* text = dynamic_cast<marmot::MMString*>(entry);
    if (text == nullptr) return;
    if (characterNode) characterNode->load(0, m_npcId, true);
    m_source = text->getString();
    WordController* words = WordController::GetInstance();
    // m_groupId keeps its earlier value here; callBackBtn tests m_source first and does not read
    // it for a draw.
    if (m_source == kDraw) {
        setText(mainFbName, words->GetWordByKey("choujiang"));
        setText(m_sChallengeTtf, words->GetWordByKey("Goto"));
        setText(passName, words->GetWordByKey("TujianSuipianChouTip"));
        setShown({mainFbName, passName, m_pMenu, m_sChallengeTtf}, true);
        setShown({mainFbNums, drop, open}, false);
        return;
    }
    // A row that showed the draw before shows a level's caption and mark again.
    setText(m_sChallengeTtf, m_levelCaption);
    if (drop) drop->setVisible(true);
    TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(m_source);
    if (level == nullptr) {
        setText(mainFbName, "XXX");
        setText(passName, "xx");
        setShown({m_pMenu, m_sChallengeTtf}, false);
        if (open) open->setVisible(true);
        return;
    }
    setText(mainFbName, level->groupName);
    setText(passName, level->name);
    // An empty count means no attack yet today: with a limit of "10" the label reads "0/10".
    setText(mainFbNums,
            (level->attackCountToday.empty() ? std::string("0") : level->attackCountToday) + "/" + level->dailyLimit);
    // Kept in a member because callBackBtn hands it on when the button is pressed.
    m_groupId = strtoi(level->groupID);
    // Scenes are numbered in order, and the active count is the last open one: with a count of 5,
    // group 5 is open and group 6 is shut.
    const bool shut = m_groupId > TaskManager::shareManager()->getTaskActiveCount();
    setShown({mainFbName, passName, mainFbNums, m_pMenu, m_sChallengeTtf}, !shut);
    if (open) open->setVisible(shut);
}

void TuJianWjSuiPianCell::callBackBtn(marmot::MMObject*)
{
    // The page closes with the switch; the row keeps itself until it is done.
    retain();
    companionviews::post("tujianPosY", marmot::MMFloat::create(0));
    if (m_source == kDraw) {
        companionviews::post("uiChangePanel", marmot::MMInteger::create(6));
    } else {
        // Stored before the panel switch is posted, so that the group is in place when the switch
        // is handled.
        GameInfo::getInstance()->setTujianTaskLevel(m_groupId);
        companionviews::post("uiChangePanel", marmot::MMInteger::create(2));
    }
    companionviews::post("NormalClose");
    release();
}

TuJianWjSuiPianCellLoader* TuJianWjSuiPianCellLoader::loader()
{
    auto* loader = new TuJianWjSuiPianCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjSuiPianCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjSuiPianCell::create();
}
