/*
 * Draws the protector slots and the list of inactive links from one server message, and sends the
 * player's choice back. The loader creates the layer, the layout reader binds its nodes, and
 * onNodeLoaded then builds the list and arrays that setdata fills. setdata is registered from
 * onEnter to onExit and redraws the slots through showOneIcon. A tap reaches onClick, which notes
 * the button's tag in the static protectPosition before opening the team panel; changeProtectView
 * reads that tag again to build its request. Slots count from 0 in the code, while button tags
 * count from 1.
 */
#include "Classes/ui/panel/shenmiao/TempleRun_protect.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/shenmiao/TempleTeamPanel.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/actions/MMFadeIn.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

// Static, so the value is shared by all instances and outlives the layer. onClick writes it and
// changeProtectView reads it.
int TempleRun_protect::protectPosition = -1;

namespace {

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// The level is held as text and read with atoi, so text without a leading number gives 0, the same
// as when there is no player.
int templeLevel()
{
    Person* person = me();
    return person ? std::atoi(person->templeLevel.c_str()) : 0;
}

// False, with a log line and the sprite unchanged, when the frame is not loaded.
bool showFrame(marmot::MMSprite* sprite, const std::string& frameName)
{
    if (sprite == nullptr) return false;
    marmot::MMSpriteFrame* frame =
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
    if (frame == nullptr) {
        marmot::MMLog("TempleRun_protect: no sprite frame %s", frameName.c_str());
        return false;
    }
    // Reinitialises the existing sprite instead of replacing the node, so its parent and tag stay
    // and showOneIcon finds it again at the next redraw.
    sprite->initWithSpriteFrame(frame);
    return true;
}

}  // namespace

// Gives up the references held on bound layout nodes and on the two arrays. m_list is not released
// here because it is held only as a child, and the parent's child list owns it.
TempleRun_protect::~TempleRun_protect()
{
    marmot::MMLog("TempleRun_protect进入析构");
    MM_SAFE_RELEASE(baseInfoNode);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(closeFont);
    for (marmot::MMNode*& node : m_nodes) MM_SAFE_RELEASE(node);
    MM_SAFE_RELEASE(m_slotNodes);
    clearRecords();
    MM_SAFE_RELEASE(m_records);
}

TempleRun_protect* TempleRun_protect::create()
{
    auto* layer = new TempleRun_protect();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Turns a 0-based slot into its opening level: slot 0 opens at 1, slot 3 at 7, slot 7 at 15. A
// button tag must be lowered by one before it is passed in.
int TempleRun_protect::openNumber(int slotIndex)
{
    return 2 * slotIndex + 1;
}

// Counts the slots k with 2k+1 <= level, so it has to change together with openNumber. Integer
// division makes an even level count like the odd one below it: level 9 gives 8/2+1 = 5, level 10
// gives 9/2+1 = 5, level 14 gives 7. The two early returns keep the result between 1 and
// kSlotCount, also for level 0 or a very high one.
int TempleRun_protect::assistantNumber(int level)
{
    if (level < 3) return 1;
    if (level >= 15) return kSlotCount;
    return (level - 1) / 2 + 1;
}

void TempleRun_protect::onEnter()
{
    marmot::MMLog("神殿创建TempleRun_protect");
    marmot::MMLayer::onEnter();
    // Set again after the base onEnter. The menu's number must stay below the layer's own, since
    // lower numbers are served first and the layer would otherwise take the taps meant for the
    // slot buttons.
    if (m_pMenu) m_pMenu->setTouchPriority(kMenuPriority);
    // The last argument makes the delegate swallow what it claims. As mmTouchBegan claims each
    // touch, nothing with a higher priority number receives one while the layer is on stage.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TempleRun_protect::setdata), "UITempleAssistants", nullptr);
}

// Undoes both registrations of onEnter. Neither the dispatcher nor the notification centre may go
// on calling a layer that has left the stage and may soon be destroyed.
void TempleRun_protect::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UITempleAssistants");
}

bool TempleRun_protect::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

// Binds layout nodes by their member name. A target other than this layer, or an unknown name,
// returns false and binds nothing.
bool TempleRun_protect::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    // The names must match the layout's spelling exactly. The slot nodes are "node1" to "node8",
    // and the last digit gives the index: "node5" lands in m_nodes[4]. The length test keeps a
    // name such as "node12" from being taken for slot 1.
    if (key == "baseInfoNode") bindLayoutMember(baseInfoNode, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "closeFont") bindLayoutMember(closeFont, node, member);
    else if (key.size() == 5 && key.compare(0, 4, "node") == 0 && key[4] >= '1' && key[4] <= '8')
        bindLayoutMember(m_nodes[key[4] - '1'], node, member);
    else return false;
    return true;
}

bool TempleRun_protect::onAssignCCBCustomProperty(marmot::MMObject*, const char*, marmot::extension::MMBValue*)
{
    return false;
}

marmot::SEL_MenuHandler TempleRun_protect::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                         const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    const std::string key(selector);
    if (key == "onClick") return menu_selector(TempleRun_protect::onClick);
    if (key == "onCloseClick") return menu_selector(TempleRun_protect::onCloseClick);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleRun_protect::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                      const char*)
{
    return nullptr;
}

// Finishes the setup once the layout's members are bound. Before this has run, m_list is null and
// setdata stops after the slots.
void TempleRun_protect::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pMenu) m_pMenu->setTouchPriority(kMenuPriority);
    if (m_slotNodes == nullptr) {
        m_slotNodes = marmot::MMArray::create();
        // create returns an autoreleased array, so it has to be retained to last beyond the
        // current pool. The destructor releases it, and the same holds for m_records below.
        m_slotNodes->retain();
    }
    for (marmot::MMNode* node : m_nodes) {
        if (node) m_slotNodes->addObject(node);
    }
    if (m_records == nullptr) {
        m_records = marmot::MMArray::create();
        m_records->retain();
    }
    m_list = MMTableViewLayer::create();
    m_list->setTouchPriority(kMenuPriority);
    // Depth 10 keeps the list under the team panel, which onClick adds at 100.
    addChild(m_list, 10);
}

// Button tags are the slot plus one, so slot 0 is tag 1. Null when the menu is missing, has no
// such child, or the child is not an image item; showOneIcon accepts a null button.
marmot::MMMenuItemImage* TempleRun_protect::getSlotButton(int slot)
{
    return m_pMenu ? dynamic_cast<marmot::MMMenuItemImage*>(m_pMenu->getChildByTag(slot + 1)) : nullptr;
}

marmot::MMNode* TempleRun_protect::getSlotNode(int slot)
{
    return slot >= 0 && slot < kSlotCount ? m_nodes[slot] : nullptr;
}

void TempleRun_protect::clearRecords()
{
    if (m_records) m_records->removeAllObjects();
}

// Splits the slots into three runs: companions first, then open and empty ones, then locked ones.
// With 3 protectors at level 9, five slots are open: 0 to 2 show companions, 3 and 4 the empty
// picture, and 5 to 7 the captions for levels 11, 13 and 15. After that it rebuilds the list of
// links from the lineup.
void TempleRun_protect::setdata(marmot::MMObject* message)
{
    // The slots are redrawn whole: a damaged body leaves them as they are.
    Vx::Protocol::TempleAssistants assistants;
    if (!replybody::readList(message, assistants, "TempleRun_protect::setdata")) return;
    const int n = assistants.list_size();
    marmot::MMLog("akma = %d", n);
    Person* person = me();
    // Eight slots: ids past the eighth have nowhere to go.
    const int shown = n < kSlotCount ? n : kSlotCount;
    for (int i = kSlotCount; i < n; ++i)
        marmot::MMLog("TempleRun_protect: protector %lld beyond the eighth slot not shown",
                      static_cast<long long>(assistants.list(i)));
    for (int i = 0; i < shown; ++i) {
        // Ids arrive as numbers, but the player's companions are looked up by text.
        const std::string id = std::to_string(assistants.list(i));
        NPC* npc = person ? person->getNpcByID(id) : nullptr;
        if (npc == nullptr) {
            marmot::MMLog("TempleRun_protect: protector %s is no companion of the player; slot %d kept", id.c_str(),
                          i);
            // The slot keeps its earlier picture, and the ids after it still go to their own slots
            // because the position follows i.
            continue;
        }
        showOneIcon(kOccupied, npc->quality, npc->code, getSlotButton(i), getSlotNode(i), 1);
    }
    const int open = assistantNumber(templeLevel());
    for (int i = shown; i < open; ++i) showOneIcon(kOpen, "", "", getSlotButton(i), getSlotNode(i), 1);
    // Only the locked kind uses the last argument, for its opening level; the two calls above pass
    // a plain 1.
    for (int i = open; i < kSlotCount; ++i) showOneIcon(kLocked, "", "", getSlotButton(i), getSlotNode(i), i);

    m_cellWidth = 346;
    m_cellHeight = 80;
    // The array is reused for each message. Without emptying it, links from the previous message
    // would be listed again.
    clearRecords();
    marmot::MMArray* lineup = person ? person->getEquipNpcList(false, 1) : nullptr;
    TalentManager* talents = Singleton<TalentManager>::getInstance();
    for (unsigned i = 0; lineup && i < lineup->count(); ++i) {
        auto* member = dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(lineup->objectAtIndex(i)));
        // The lineup's main entry is left out, so only the links of the other members are
        // collected. Entries that are not an NPC are skipped as well.
        if (member == nullptr || member->ismain) continue;
        if (marmot::MMArray* inactive = talents->getPerfectMatchActiveDataOfNpc(member, 2))
            m_records->addObjectsFromArray(inactive);
    }
    if (m_list == nullptr) return;
    const float width = static_cast<float>(m_cellWidth);
    // The x of -173 is half the cell width of 346, which centres the table on its own origin; the
    // last line of this method then puts that origin at the screen's centre. The visible height is
    // 80 * 6.7 = 536, so the last cell in view is cut, not whole.
    m_list->setTablePar(marmot::MMSize(width, static_cast<float>(m_cellHeight) * 6.7f),
                        marmot::MMPoint(-173, AutoLayer::shared()->getGlobalOffset() - 275),
                        marmot::MMSize(width, static_cast<float>(m_cellHeight)),
                        CellType_TempleUnActiveCell, false);
    m_list->reload(m_records, CellType_TempleUnActiveCell, true);
    // The screen's centre, wherever the layer itself was put.
    m_list->setPosition(convertToNodeSpace(SmartRes::sharedRes()->getCenter()));
}

// Draws one slot in one of the SlotKind states. The slot node's children are found by tag: 0 the
// icon, 1 the frame, 2 the caption, and each may be missing. Without the slot node nothing is
// drawn, not even the button's picture. An unknown kind only stops the icon's actions.
void TempleRun_protect::showOneIcon(int kind, std::string quality, std::string portraitCode,
                                    marmot::MMMenuItemImage* slotButton, marmot::MMNode* slotNode, int slotIndex)
{
    if (slotNode == nullptr) return;
    auto* icon = dynamic_cast<marmot::MMSprite*>(slotNode->getChildByTag(0));
    auto* frame = dynamic_cast<marmot::MMSprite*>(slotNode->getChildByTag(1));
    auto* caption = dynamic_cast<marmot::MMLabelTTF*>(slotNode->getChildByTag(2));
    // An open slot's icon fades forever. Stopping it first keeps the fade from running on under a
    // locked or occupied picture, and keeps repeated redraws of an open slot from stacking several
    // fades on one icon.
    if (icon) icon->stopAllActions();
    switch (kind) {
    case kLocked: {
        if (slotButton) slotButton->setNormalImage(marmot::MMSprite::createWithSpriteFrameName("bg_054.png"));
        showFrame(icon, "bg_056.png");
        if (frame) frame->setVisible(false);
        if (caption) {
            char text[50] = {};
            std::snprintf(text, sizeof text, "%d级开启", openNumber(slotIndex));
            caption->setString(text);
            caption->setVisible(true);
        }
        break;
    }
    case kOpen:
        if (slotButton) slotButton->setNormalImage(marmot::MMSprite::createWithSpriteFrameName("bg_054.png"));
        showFrame(icon, "bg_085.png");
        if (frame) frame->setVisible(false);
        if (caption) caption->setVisible(false);
        runAddIconAction(icon);
        break;
    case kOccupied:
        UIHelper::setQualityBgImage(quality, slotButton, icon);
        // Comes after setQualityBgImage, which is also given the icon, so the portrait is the last
        // frame set on it.
        if (!showFrame(icon, UIHelper::getCodeByType(1, portraitCode, "image/element/character/renwu/")))
            showFrame(icon, "friend000_b.png");  // a portrait not loaded: the stand-in face
        if (frame) {
            showFrame(frame, "bg_026.png");
            frame->setVisible(true);
        }
        if (caption) caption->setVisible(false);
        break;
    default: break;
    }
}

// Repeats a fade in and a fade out of one second each, a two-second cycle without end. showOneIcon
// ends it through stopAllActions.
void TempleRun_protect::runAddIconAction(marmot::MMSprite* icon)
{
    if (icon == nullptr) return;
    icon->setOpacity(255);
    icon->runAction(marmot::MMRepeatForever::create(
        marmot::MMSequence::create(marmot::MMFadeIn::create(1.0f), marmot::MMFadeOut::create(1.0f), nullptr)));
}

void TempleRun_protect::onClick(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int slotTag = button->getTag();
    // Stored before the level check, so a tap on a locked slot also changes the remembered
    // position.
    protectPosition = slotTag;
    // Tag 4 is slot 3, which opens at level 7. At level 6 the message names 7 and no panel opens;
    // at level 7 the tap goes through.
    const int opensAt = openNumber(slotTag - 1);
    if (opensAt > templeLevel()) {
        char text[64];
        std::snprintf(text, sizeof text, "历练%d级以上开放", opensAt);
        Singleton<MessageBoxManager>::getInstance()->setMsg(text, 0, nullptr, true, false);
        return;
    }
    marmot::MMLog("%d", slotTag);
    TempleTeamPanel* panel = TempleTeamPanel::create();
    if (panel == nullptr) return;
    panel->setShowType();
    // (320, 485) on the screen: the panel draws around its origin.
    panel->setPosition(convertToNodeSpace(marmot::MMPoint(320, 485)));
    // The panel is a child of this layer, so closing the layer removes it too.
    addChild(panel, 100);
}

void TempleRun_protect::onCloseClick(marmot::MMObject*)
{
    // Removal runs onExit and may drop the last reference, so nothing may use the layer's members
    // after this call.
    removeFromParentAndCleanup(true);
}

// Sends the 0-based slot, so the remembered tag is lowered by one: after a tap on tag 4 the
// message begins "SetAssistant 3". The slots are not redrawn here; they change when the next
// "UITempleAssistants" arrives.
void TempleRun_protect::changeProtectView(std::string companionId, std::string)
{
    GameManager::shareManager()->sendMessage(
        "SetAssistant " + std::to_string(protectPosition - 1) + " " + companionId, false);
}

TempleRun_protectLoader* TempleRun_protectLoader::loader()
{
    auto* made = new TempleRun_protectLoader();
    made->autorelease();
    return made;
}

// Makes the layout's root a TempleRun_protect, so the reader can hand it the member names and
// selectors it knows. Null when create fails.
marmot::MMNode* TempleRun_protectLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleRun_protect::create();
}
