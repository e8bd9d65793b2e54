/*
 * Shows how a companion is obtained by fusion, together with a list of fusion products, one row
 * each. The page's onNodeLoaded builds the list view, so loadNPC has to come after it; loadNPC
 * then feeds the list with product ids and fills the header from the companion's own recipe. Each
 * row gets its id through setData and looks up its recipe itself. Page and rows share the helpers
 * for the requirement text, the limit text and the jump to the fusion panel. That jump leaves its
 * target in GameInfo before the panel message goes out, after which the page is closed.
 */
#include "Classes/ui/TuJian/TuJianWjRongHe.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/TuJian/TuJianNormal.h"
#include "Classes/ui/TuJian/TuJianPageList.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/RichText.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"

namespace {

constexpr int kFusionPanel = 24;
const marmot::mmColor3B kOwnedColour = {10, 240, 10};

void setText(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

// Takes a mixed list of labels and buttons as plain nodes and skips the unbound ones, so callers
// can pass members unchecked.
void setShown(std::initializer_list<marmot::MMNode*> nodes, bool shown)
{
    for (marmot::MMNode* node : nodes)
        if (node) node->setVisible(shown);
}

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

std::string nameOf(const std::string& typeId)
{
    Character* c = PersonManager::shareManager()->getCharacterByType(typeId);
    // An unknown type gives an empty name, so the texts built from it need no null check.
    return c ? c->name : std::string();
}

// Owned, or below the open level: the limit text, and no button. Otherwise
// the button stays.
void showLimit(marmot::MMLabelTTF* limit, std::initializer_list<marmot::MMNode*> button, const std::string& typeId,
               const CombineBuddaData& recipe)
{
    Person* me = PersonManager::shareManager()->getMe();
    // Ownership is tested first, so an owned companion shows the owned text even when the player
    // is below the open level. When neither case applies nothing is touched, which is why both
    // callers hide the limit label and show the button beforehand.
    if (me && me->isHavaNPC(typeId)) {
        if (limit) {
            limit->setVisible(true);
            limit->setString(word("TujianRongheOwn").c_str());
            limit->setColor(kOwnedColour);
        }
        // The button goes even if the limit label is unbound, since hiding it does not depend on
        // the text.
        setShown(button, false);
    } else if (strtoi(me ? me->level : "0") < strtoi(recipe.openLevel)) {
        // The levels are compared as numbers: player level 30 against open level 45 shows the
        // limit, while level 45 does not. Without a player the level counts as 0.
        if (limit) {
            limit->setVisible(true);
            limit->setString(
                WordFormat::format(word("LevelOpen").c_str(), {strtoi(recipe.openLevel)}).c_str());
        }
        setShown(button, false);
    }
}

void goToFusion(const std::string& typeId)
{
    // Written before the message is posted, so whatever reacts to the panel change finds the
    // companion and the origin index already set.
    GameInfo::getInstance()->setNPCID(typeId);
    GameInfo::getInstance()->setTujianFromIndex(3);
    companionviews::post("uiChangePanel", marmot::MMInteger::create(kFusionPanel));
}

}  // namespace

// Joins the companion names between a leading and a closing phrase. The separator is put before
// each later name, so none trails at the end: for ids A, B, "0", C the names read A、B、C. A count
// of 0 reads no id and leaves just the two phrases.
std::string tujianNeededCompanions(const std::string* requirements, int count)
{
    std::string text = word("Need") + (count > 0 ? nameOf(requirements[0]) : std::string());
    for (int i = 1; i < count; ++i) {
        // "0" marks an unused requirement slot. Gaps in the middle are skipped and do not end the
        // list.
        if (requirements[i] == "0") continue;
        text += "、" + nameOf(requirements[i]);
    }
    return text + word("TujianRongheTip3");
}

// ---- The page ----

TuJianWjRongHe::~TuJianWjRongHe()
{
    // m_tableLayer is not in this list because the page takes no reference to it; only the bound
    // nodes and the recipe array are released.
    for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{
             heroName, heroDesc, m_normalInfo, heroHead, BtnRonghe, tableViewParent, txtRonghe, txtLimite, noWay}) {
        if (node) node->release();
    }
    MM_SAFE_RELEASE(m_recipes);
}

TuJianWjRongHe* TuJianWjRongHe::create()
{
    auto* page = new TuJianWjRongHe();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool TuJianWjRongHe::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TuJianWjRongHe::onEnter()
{
    TipLayer::onEnter();
}

void TuJianWjRongHe::onExit()
{
    TipLayer::onExit();
}

// With a base of -200 the button's menu and the list get -203, the header head -201 and the frame
// -200. The list exists only once onNodeLoaded has run, so an earlier call would leave it without
// this priority.
void TuJianWjRongHe::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_normalInfo) m_normalInfo->setTipLayerTouchPriority(priority, false);
    if (BtnRonghe) {
        // Touch priority belongs to the menu, not to the item inside it, so the value is set on
        // the button's parent.
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(BtnRonghe->getParent())) menu->setTouchPriority(priority - 3);
    }
    if (m_tableLayer) m_tableLayer->setTouchPriority(priority - 3);
    // The header's detail button comes before the frame, which takes every touch.
    if (heroHead) heroHead->setTouch(priority - 1);
}

bool TuJianWjRongHe::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string m(name);
    if (m == "name") bindLayoutMember(heroName, node, name);
    else if (m == "desc") bindLayoutMember(heroDesc, node, name);
    else if (m == "normalInfo") bindLayoutMember(m_normalInfo, node, name);
    else if (m == "head") bindLayoutMember(heroHead, node, name);
    else if (m == "BtnRonghe") bindLayoutMember(BtnRonghe, node, name);
    else if (m == "tableViewParent") bindLayoutMember(tableViewParent, node, name);
    else if (m == "txtRonghe") bindLayoutMember(txtRonghe, node, name);
    else if (m == "txtLimite") bindLayoutMember(txtLimite, node, name);
    else if (m == "noWay") bindLayoutMember(noWay, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TuJianWjRongHe::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    // The string must match the callback name stored in the layout; any other name, or a target
    // other than this page, gives no handler.
    if (std::strcmp(name, "onRonghe") == 0) return menu_selector(TuJianWjRongHe::onRonghe);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianWjRongHe::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                     const char*)
{
    return nullptr;
}

void TuJianWjRongHe::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_normalInfo) {
        m_normalInfo->setBtnCloseCallBack(this, menu_selector(TuJianWjRongHe::close));
        // The qualified call picks the TipLayer version on purpose, bypassing any override in the
        // frame's class.
        m_normalInfo->TipLayer::setTipLayerTouchPriority(-9100);
    }
    // The list needs tableViewParent, which is bound by now but not yet when init runs.
    m_tableLayer = tujian::makePageList(tableViewParent, marmot::MMSize(510, 120), CellType_TuJianWjRongHeCell, "TuJianWjRongHe");
    if (noWay) {
        noWay->setVisible(false);
        // The text is set once here; loadNPC only switches its visibility.
        noWay->setString(word("TujianRongheTip2").c_str());
    }
}

marmot::MMLabelTTF* TuJianWjRongHe::labelNamed(const std::string& m) const
{
    if (m == "name") return heroName;
    if (m == "desc") return heroDesc;
    if (m == "txtRonghe") return txtRonghe;
    if (m == "txtLimite") return txtLimite;
    if (m == "noWay") return noWay;
    return nullptr;
}

// Uses two separate lookups: GetCombineListById gives the products listed in the rows,
// getCombinNPCByTypeID the recipe that makes this companion itself. Either may be missing without
// the other, so the page can show rows and no button, or a button and no rows.
bool TuJianWjRongHe::loadNPC(std::string typeId)
{
    marmot::MMDictionary* templates = PersonManager::shareManager()->getAllNpcDic();
    // Checked before any state is written, so a failed call leaves m_typeId and GameInfo as they
    // were. As close may destroy the page, the function returns without touching a member.
    if (templates == nullptr || templates->objectForKey(typeId) == nullptr) {
        marmot::MMLog("TuJianWjRongHe: no companion template %s; the page closes", typeId.c_str());
        close();
        return false;
    }
    m_typeId = typeId;
    GameInfo::getInstance()->setCurTujianNpcId(typeId);
    // Back to the starting state, because showLimit below only ever hides the button and shows the
    // limit text.
    setShown({txtLimite, noWay}, false);
    setShown({BtnRonghe, txtRonghe}, true);
    marmot::MMArray* recipes = WordController::GetInstance()->GetCombineListById(typeId);
    // The new array is retained before the old one is released; if both are the same object, the
    // reverse order could free it in between.
    if (recipes) recipes->retain();
    if (m_recipes) m_recipes->release();
    m_recipes = recipes;
    if (m_tableLayer && m_recipes && m_recipes->count() > 0) {
        // Set before the reload, so the id is in place while the rows are being filled.
        GameInfo::getInstance()->setNPCID(typeId);
        m_tableLayer->reload(m_recipes, CellType_TuJianWjRongHeCell, true);
    } else if (noWay) {
        noWay->setVisible(true);
    }
    if (m_normalInfo) m_normalInfo->setTitle(3, typeId);
    if (heroHead) heroHead->load(3, typeId, true);
    setText(heroName, nameOf(typeId));
    CombineBuddaData* recipe = PersonManager::shareManager()->getCombinNPCByTypeID(typeId);
    // No recipe is a normal outcome, not a failure: the page stays open with an explaining text
    // and without the button, and the result is true.
    if (recipe == nullptr) {
        setText(heroDesc, word("TujianRongheTip1"));
        setShown({BtnRonghe, txtRonghe}, false);
        return true;
    }
    // Passes all eight requirement slots; the unused ones after the first are dropped while the
    // text is built.
    setText(heroDesc, tujianNeededCompanions(recipe->requirement, 8));
    showLimit(txtLimite, {BtnRonghe, txtRonghe}, typeId, *recipe);
    return true;
}

void TuJianWjRongHe::onRonghe(marmot::MMObject*)
{
    // Posting the panel change or closing can drop the last outside reference. The extra one keeps
    // the page, and the m_typeId passed by reference, alive until the last line.
    retain();
    goToFusion(m_typeId);
    close();
    release();
}

void TuJianWjRongHe::close(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

TuJianWjRongHeLoader* TuJianWjRongHeLoader::loader()
{
    auto* loader = new TuJianWjRongHeLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjRongHeLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjRongHe::create();
}

// ---- One recipe ----

TuJianWjRongHeCell::~TuJianWjRongHeCell()
{
    for (marmot::MMNode* node :
         std::initializer_list<marmot::MMNode*>{characterNode, m_name, m_limite, m_des, m_pRonghe, m_go}) {
        if (node) node->release();
    }
    MM_SAFE_RELEASE(m_richText);
}

TuJianWjRongHeCell* TuJianWjRongHeCell::create()
{
    auto* row = new TuJianWjRongHeCell();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool TuJianWjRongHeCell::init()
{
    if (m_richText == nullptr) {
        m_richText = marmot::ui::RichText::create();
        if (m_richText) m_richText->retain();
    }
    return true;
}

void TuJianWjRongHeCell::onEnter()
{
    TableCell::onEnter();
}

void TuJianWjRongHeCell::onExit()
{
    TableCell::onExit();
}

bool TuJianWjRongHeCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string m(name);
    if (m == "characterNode") bindLayoutMember(characterNode, node, name);
    else if (m == "name") bindLayoutMember(m_name, node, name);
    else if (m == "limite") bindLayoutMember(m_limite, node, name);
    else if (m == "des") bindLayoutMember(m_des, node, name);
    else if (m == "m_pRonghe") bindLayoutMember(m_pRonghe, node, name);
    else if (m == "m_go") bindLayoutMember(m_go, node, name);
    else return false;
    return true;
}

// Only this row's own "onRonghe" is answered, so each row's button leads to that row's product.
marmot::SEL_MenuHandler TuJianWjRongHeCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                           const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onRonghe") == 0) return menu_selector(TuJianWjRongHeCell::onRonghe);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianWjRongHeCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void TuJianWjRongHeCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_richText) {
        m_richText->setAnchorPoint(marmot::MMPoint(0, 1));
        m_richText->ignoreContentAdaptWithSize(false);
        if (m_des) m_richText->setSize(m_des->getDimensions());
        m_richText->setPositionY(0);
    }
    if (m_pRonghe) {
        // As on the page, the priority has to go to the menu that holds the button.
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(m_pRonghe->getParent())) menu->setTouchPriority(-2059);
    }
    if (characterNode) characterNode->setTouch(-2059);
}

marmot::MMLabelTTF* TuJianWjRongHeCell::labelNamed(const std::string& m) const
{
    if (m == "name") return m_name;
    if (m == "limite") return m_limite;
    if (m == "des") return m_des;
    if (m == "m_go") return m_go;
    return nullptr;
}

// Can be called again with another element, so the limit label and the button are reset before
// anything else. An element that is not a string leaves the row as it was.
void TuJianWjRongHeCell::setData(marmot::MMObject* element)
{
    auto* text = dynamic_cast<marmot::MMString*>(element);
    if (text == nullptr) return;
    if (m_limite) m_limite->setVisible(false);
    setShown({m_pRonghe, m_go}, true);
    m_productId = text->getString();
    if (characterNode) characterNode->load(3, m_productId, true);
    setText(m_name, nameOf(m_productId));
    CombineBuddaData* recipe = PersonManager::shareManager()->getCombinNPCByTypeID(m_productId);
    if (recipe == nullptr) {
        // A product listed without a recipe points to inconsistent configuration data. The log
        // line says so, and the function stops before the recipe is read.
        marmot::MMLog("不应该走到这的，配置文件有问题");
        return;
    }
    marmot::MMArray* requirements = marmot::MMArray::create();
    // The ids are wrapped as strings in an array because that is the form setLabelTTF takes; the
    // array is autoreleased and used only for this call.
    for (const std::string& id : recipe->requirement) requirements->addObject(marmot::MMString::create(id));
    setLabelTTF(requirements);
    showLimit(m_limite, {m_pRonghe, m_go}, m_productId, *recipe);
}

void TuJianWjRongHeCell::setLabelTTF(marmot::MMArray* requirements)
{
    std::string ids[8];
    int count = 0;
    // Stops at eight so that ids cannot overflow. A null array gives count 0, and with it the text
    // without names.
    for (unsigned int i = 0; requirements && i < requirements->count() && count < 8; ++i) {
        auto* id = dynamic_cast<marmot::MMString*>(requirements->objectAtIndex(i));
        // An element that is not a string is treated like an unused slot, which keeps the
        // positions of the others.
        ids[count++] = id ? id->getString() : std::string("0");
    }
    setText(m_des, tujianNeededCompanions(ids, count));
}

void TuJianWjRongHeCell::onRonghe(marmot::MMObject*)
{
    // "NormalClose" closes the page and with it this row.
    retain();
    // The jump comes first, while the row and its product id are certain to exist; the page is
    // closed only afterwards.
    goToFusion(m_productId);
    companionviews::post("NormalClose");
    release();
}

TuJianWjRongHeCellLoader* TuJianWjRongHeCellLoader::loader()
{
    auto* loader = new TuJianWjRongHeCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjRongHeCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjRongHeCell::create();
}
