/*
 * Runs the battle screen from the opening dialogue to the settlement. setData fills both sides
 * with cells and hands the result to the data centre; onEnter then subscribes to the battle's
 * notifications and starts the dialogue, so the result should be set before the layer enters the
 * scene. The dialogue leads to a start banner, battleStart sets the data centre going, and each
 * action notification has its fighters looked up where needed before the action centre plays it.
 * The finish notification leads through the closing dialogue to a result banner, and a touch on
 * that, or the skip button, ends in gotoSettlement.
 */
#include "Classes/ui/battle/FightLayer.h"

#include <cstdio>
#include <set>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/main/object/Talk.h"
#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/FightTip.h"
#include "Classes/ui/battle/action/FightActionCenter.h"
#include "Classes/ui/battle/action/FightActionFramework.h"
#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/action/MMShake.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"
#include "Classes/ui/battle/data/FightDataCenter.h"
#include "Classes/ui/battle/settlement/FightSettlementCell.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/battle/typewriter/TypewriterCtrl.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const char* const kFightSheet = "image/ui/fight/fightRes.plist";
const char* const kDefaultBg = "image/ui/common/disable/bg_35.jpg";
const int kBannerZOrder = 11;

struct Observation {
    const char* name;
    marmot::SEL_CallFuncO handler;
};

// Notification names and the methods that answer them. onEnter registers the whole table, so a new
// entry here needs no other change; onExit drops all of this layer's observers together.
const Observation kObservations[] = {
    {"UI_Fight_MifaAction", callfuncO_selector(FightLayer::showMifaAction)},
    {"UI_Fight_PrepareAction", callfuncO_selector(FightLayer::showPrepareAction)},
    {"UI_Fight_AttackAction", callfuncO_selector(FightLayer::showAttackAction)},
    {"UI_Fight_HurtAction", callfuncO_selector(FightLayer::showHurtAction)},
    {"UI_Fight_MoveBackAction", callfuncO_selector(FightLayer::showMoveBackAction)},
    {"UI_Fight_Finish", callfuncO_selector(FightLayer::battleEnd)},
    {"UI_Fight_RefreshRoundCount", callfuncO_selector(FightLayer::optRoundInfo)},
    {"Typewriter", callfuncO_selector(FightLayer::optSpeak)},
    {"UI_Fight_BattleStart", callfuncO_selector(FightLayer::battleStart)},
};

float globalOffset()
{
    return AutoLayer::shared()->getGlobalOffset();
}

// A background picture, read at most once per process: a missing one is
// remembered so that later battles do not ask the disk again.
marmot::MMTexture2D* backgroundPicture(const std::string& file)
{
    static std::set<std::string> missing;
    if (missing.count(file)) return nullptr;
    marmot::MMTexture2D* texture = marmot::MMTextureCache::sharedTextureCache()->addImage(file.c_str());
    if (texture == nullptr) {
        missing.insert(file);
        marmot::MMLog("FightLayer: no background %s", file.c_str());
    }
    return texture;
}

// Gives an empty sprite for an unknown frame instead of null, so callers can position, scale and
// add the result without a check.
marmot::MMSprite* frameSprite(const char* frame)
{
    if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame) == nullptr) {
        marmot::MMLog("FightLayer: no frame %s", frame);
        return marmot::MMSprite::create();
    }
    return marmot::MMSprite::createWithSpriteFrameName(frame);
}

// The skip button is the one item put into the menu in init, hence index 0. Null comes back for a
// missing or empty menu.
marmot::MMMenuItemSprite* skipItemOf(marmot::MMMenu* menu)
{
    marmot::MMArray* children = menu ? menu->getChildren() : nullptr;
    if (children == nullptr || children->count() == 0) return nullptr;
    return dynamic_cast<marmot::MMMenuItemSprite*>(children->objectAtIndex(0));
}

}  // namespace

FightLayer* FightLayer::create()
{
    auto* layer = new FightLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

FightLayer::FightLayer()
    : m_cbk(nullptr), m_bgSprite(nullptr), m_talkStage(0), m_leftNode(nullptr), m_rightNode(nullptr),
      m_skipMenu(nullptr), m_actionCenter(nullptr), m_talkArr(nullptr), m_leaving(false)
{
}

// Gives back the references taken with retain. The background sprite and the skip menu are not
// among them, as they are held only as children.
FightLayer::~FightLayer()
{
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/xianyou/disable/cardInfo_allBg.jpg");
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kFightSheet);
    MM_SAFE_RELEASE(m_leftNode);
    MM_SAFE_RELEASE(m_rightNode);
    MM_SAFE_RELEASE(m_talkArr);
    MM_SAFE_RELEASE(m_cbk);
    MM_SAFE_RELEASE(m_actionCenter);
}

bool FightLayer::init()
{
    if (!TipLayer::init()) return false;
    const float offset = globalOffset();

    m_bgSprite = marmot::MMSprite::create(kDefaultBg);
    if (m_bgSprite == nullptr) m_bgSprite = marmot::MMSprite::create();
    m_bgSprite->setPosition(convertToNodeSpace(marmot::MMPoint(320, 480 - offset)));
    addChild(m_bgSprite);

    marmot::MMLayerColor* strip = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 180), 660, 60);
    strip->setPosition(marmot::MMPoint(-10, 910 - 2 * offset));
    addChild(strip);

    marmot::MMSprite* plate = frameSprite("bg_001.png");
    plate->setPosition(marmot::MMPoint(320, 935 - 2 * offset));
    plate->setScaleX(0.86f);
    addChild(plate);

    marmot::MMLabelTTF* rounds = marmot::MMLabelTTF::create("0/20", "Helvetica", 22);
    rounds->setPosition(marmot::MMPoint(320, 935 - 2 * offset));
    rounds->setColor(marmot::mmc3(244, 240, 178));
    addChild(rounds, 0, kRoundTag);

    // The two sides stand at x 150 and 490, each 170 from the middle at 320. They are retained as
    // well as added, so the pointers stay valid until the destructor releases them.
    m_leftNode = marmot::MMNode::create();
    m_leftNode->retain();
    m_leftNode->setPosition(convertToNodeSpace(marmot::MMPoint(150, 400)));
    addChild(m_leftNode);
    m_rightNode = marmot::MMNode::create();
    m_rightNode->retain();
    m_rightNode->setPosition(convertToNodeSpace(marmot::MMPoint(490, 400)));
    addChild(m_rightNode);

    marmot::MMMenuItemSprite* skip = marmot::MMMenuItemSprite::create(
        frameSprite("bt_normal_020.png"), frameSprite("bt_down_020.png"), this, menu_selector(FightLayer::onSkip));
    skip->setScaleX(0.68f);
    // The item's tag is the skip state that onSkip switches on. It starts as 2, open, until
    // setData passes the result's own skip type to optSkipBtn.
    skip->setTag(2);
    m_skipMenu = marmot::MMMenu::create(skip, nullptr);
    m_skipMenu->setPosition(convertToNodeSpace(marmot::MMPoint(320, 37)));
    addChild(m_skipMenu);
    marmot::MMLabelTTF* caption = marmot::MMLabelTTF::create("跳过", "Helvetica-Bold", 26);
    caption->setPosition(m_skipMenu->getPosition());
    addChild(caption);

    // Paired with the removal of the same sheet in the destructor.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kFightSheet);
    return true;
}

// Changes the picture inside the existing sprite, so its place in the drawing order stays. A file
// that cannot be loaded leaves the present background and m_bgFile as they are.
void FightLayer::hangBackground(const std::string& file)
{
    marmot::MMTexture2D* texture = backgroundPicture(file);
    if (texture == nullptr) return;
    m_bgSprite->initWithTexture(texture);
    const float height = m_bgSprite->getContentSize().height;
    // Lines up the picture's top edge, not its centre: with offset 0 a picture 800 high is centred
    // at 960 - 400 = 560 and its top lies at 960, whatever its height.
    m_bgSprite->setPosition(marmot::MMPoint(320, 960 - 2 * globalOffset() - height / 2));
    m_bgFile = file;
}

void FightLayer::setData(marmot::MMObject* object)
{
    auto* result = dynamic_cast<DT_BattleResult*>(object);
    if (result == nullptr) return;
    // Held until the end of the method, so the result outlives every step that reads it here.
    result->retain();

    switch (result->getBattleType()) {
    case 1:
        hangBackground("image/element/bg/bg_jingjichang.jpg");
        break;
    case 2: {
        const std::string file = "image/element/bg/bg_liudaolunhui.jpg";
        // Unlike hangBackground, this keeps the position that init gave the sprite, so the picture
        // is centred on that point and not hung from the top.
        if (marmot::MMTexture2D* texture = backgroundPicture(file)) {
            m_bgSprite->initWithTexture(texture);
            m_bgFile = file;
        }
        break;
    }
    case 0: {
        std::string levelId = GameInfo::getInstance()->CurLevelId;
        // The result's own level wins over the player's current one. After optPreTalk has set the
        // id to -1, a second showing of the same result falls back to CurLevelId. A level, scene
        // or picture code that is missing keeps the present background.
        if (result->getLevelId() > 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", result->getLevelId());
            levelId = text;
        }
        TaskManager* tasks = TaskManager::shareManager();
        TaskLevel* level = tasks->getTaskLevelByID(levelId);
        TaskScene* scene = level ? tasks->getSceneByID(level->groupID) : nullptr;
        if (scene && !scene->bgCode.empty()) hangBackground("image/element/bg/" + scene->bgCode + ".jpg");
        break;
    }
    default:
        break;
    }

    setGroupData(result->getAttacker(), 0);
    setGroupData(result->getDefender(), 1);
    optSkipBtn(result->getSkipType());
    // Has to come before playMusicBg, which asks the data centre for the result to choose the
    // music.
    getDataCenter()->setData(result);
    playMusicBg();
    result->release();
}

// Fills one side, 0 for the left and any other value for the right. It may run again for the same
// side: the name label is found by its tag and given the new text, and the node's old cells and
// panel are removed first.
void FightLayer::setGroupData(marmot::MMObject* object, int side)
{
    auto* group = dynamic_cast<DT_BattleGroup*>(object);
    if (group == nullptr) return;
    const bool left = side == 0;
    marmot::MMNode* node = left ? m_leftNode : m_rightNode;
    const int tag = left ? kLeftNameTag : kRightNameTag;
    const float offset = globalOffset();

    auto* name = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(tag));
    if (name == nullptr) {
        name = marmot::MMLabelTTF::create("", "Helvetica-Bold", 24);
        name->setPosition(marmot::MMPoint(left ? 109 : 531, 935 - 2 * offset));
        name->setColor(marmot::mmc3(245, 220, 176));
        addChild(name, 0, tag);
    }
    name->setString(group->getLeaderName().c_str());

    node->removeAllChildrenWithCleanup(true);
    // cellIn compares this tag with a record's leader id to decide which side the fighter stands
    // on.
    node->setTag(static_cast<int>(group->getLeaderId()));
    marmot::MMArray* actors = group->getActors();
    const int count = actors ? static_cast<int>(actors->count()) : 0;
    for (int i = 0; i < count; ++i) {
        FightCell* cell = FightCell::create();
        // The cell sets its own tag from the actor while it is being filled, and it is by that tag
        // that it is looked up later. Only the right side is mirrored, so the two sides face each
        // other.
        cell->setData(actors->objectAtIndex(i), side == 1);
        cell->setPosition(getPositionInNode(count, i, left));
        node->addChild(cell);
    }

    marmot::MMSprite* panel = frameSprite("ft_002.png");
    panel->setAnchorPoint(marmot::MMPoint(0, 0));
    marmot::MMNode* number = nullptr;
    if (group->getBattlePower() != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", group->getBattlePower());
        number = UIHelper::getNewNum(text, 1, -3, 0, false);
    }
    if (number == nullptr) {
        // An unknown battle power shows five signs in place of digits.
        number = marmot::MMNode::create();
        for (int i = 0; i < 5; ++i) {
            marmot::MMSprite* sign = frameSprite("ft_17_1.png");
            sign->setAnchorPoint(marmot::MMPoint(0, 0));
            const marmot::MMSize size = number->getContentSize();
            sign->setPosition(marmot::MMPoint(size.width, 0));
            number->addChild(sign);
            // The holder grows with each sign, and its width so far is where the next one starts:
            // signs 20 wide land at 0, 20, 40, 60 and 80. The final size then covers the whole
            // row.
            number->setContentSize(
                marmot::MMSize(size.width + sign->getContentSize().width, sign->getContentSize().height));
        }
    }
    number->setScale(0.85f);
    const marmot::MMSize panelSize = panel->getContentSize();
    number->setPosition(marmot::MMPoint(panelSize.width + 20, panelSize.height / 2));
    panel->addChild(number);
    // The panel belongs to the side's node but its place is given in the layer's coordinates, so
    // the point goes through world space into the node's own. As a child of the node it is cleared
    // with the cells on the next filling.
    panel->setPosition(node->convertToNodeSpace(convertToWorldSpace(left ? marmot::MMPoint(20, 20)
                                                                          : marmot::MMPoint(480, 20))));
    node->addChild(panel);
}

// Four fighters to a column, the first column nearer the middle of the screen and the second
// behind it and 50 higher. For index 5 on the left with offset 0, column and row are both 1, so x
// is -(150 - 75) = -75 and y is 100 + 96 + 50 = 246. The count of fighters has no influence on the
// place.
marmot::MMPoint FightLayer::getPositionInNode(int, int index, bool leftSide)
{
    const float offset = globalOffset();
    const int column = index / 4;
    const int row = index % 4;
    float x = column * 150.0f - 75.0f;
    if (leftSide) x = -x;
    const float y = (100 - offset) - (row - 1.5f) * (192 - offset / 4) + column * 50.0f;
    return marmot::MMPoint(x, y);
}

FightDataCenter* FightLayer::getDataCenter()
{
    // Made on first use and kept as a tagged child, so every caller gets the same data centre and
    // the layer's tree owns it.
    if (auto* center = dynamic_cast<FightDataCenter*>(getChildByTag(kDataCenterTag))) return center;
    FightDataCenter* center = FightDataCenter::create();
    addChild(center, 0, kDataCenterTag);
    return center;
}

FightActionCenter* FightLayer::getActionCenter()
{
    // Made on first use and retained here. onExit releases it and clears the pointer, so a later
    // call would make a new one.
    if (m_actionCenter == nullptr) {
        m_actionCenter = FightActionCenter::create();
        MM_SAFE_RETAIN(m_actionCenter);
    }
    return m_actionCenter;
}

marmot::MMSprite* FightLayer::cellIn(int64_t leaderId, int64_t actorId)
{
    marmot::MMNode* side = m_leftNode->getTag() == static_cast<int>(leaderId) ? m_leftNode : m_rightNode;
    return dynamic_cast<FightCell*>(side->getChildByTag(static_cast<int>(actorId)));
}

// Works for a record type that has getLeaderId and getActorId. Null in gives null out, which lets
// the callers pass the result of a dynamic_cast straight in.
template <typename Record>
marmot::MMSprite* FightLayer::getBattleCell(Record* record)
{
    if (record == nullptr) return nullptr;
    return cellIn(record->getLeaderId(), record->getActorId());
}

// The template's body is in this file, so code elsewhere can link only to the types instantiated
// here; another record type used from outside needs its own line.
template marmot::MMSprite* FightLayer::getBattleCell<DT_BuffEffect>(DT_BuffEffect* record);
template marmot::MMSprite* FightLayer::getBattleCell<DT_BattleActionResult>(DT_BattleActionResult* record);

void FightLayer::showMifaAction(marmot::MMObject* object)
{
    auto* mifa = dynamic_cast<FightActionMifa*>(object);
    if (mifa == nullptr || mifa->getActionOpt() == nullptr) return;
    marmot::MMArray* cells = marmot::MMArray::create();
    // Each buff effect names a fighter; those with a cell on the field become the action's
    // targets. When the data is not an array the list stays empty and the action is still played.
    if (auto* effects = dynamic_cast<marmot::MMArray*>(mifa->getActionOpt()->getData())) {
        for (unsigned int i = 0; i < effects->count(); ++i) {
            if (marmot::MMSprite* cell = getBattleCell(dynamic_cast<DT_BuffEffect*>(effects->objectAtIndex(i)))) {
                cells->addObject(cell);
            }
        }
    }
    mifa->setDefNodes(cells);
    getActionCenter()->optMifaAction(mifa);
}

// Turns the ids in the action's record into cells: the record's own fighter becomes the attacker
// and its consequences the targets, leaving out any without a cell. An action whose data is not
// such a record keeps the nodes it had.
void FightLayer::optActionFrame(FightActionFramework* action, bool raise)
{
    if (action == nullptr || action->getActionOpt() == nullptr) return;
    auto* result = dynamic_cast<DT_BattleActionResult*>(action->getActionOpt()->getData());
    if (result == nullptr) return;
    marmot::MMSprite* cell = getBattleCell(result);
    action->setAtkNode(cell);
    marmot::MMArray* targets = marmot::MMArray::create();
    if (marmot::MMArray* consequences = result->getConsequence()) {
        for (unsigned int i = 0; i < consequences->count(); ++i) {
            auto* consequence = dynamic_cast<DT_BattleActionResult*>(consequences->objectAtIndex(i));
            if (marmot::MMSprite* target = getBattleCell(consequence)) targets->addObject(target);
        }
    }
    action->setDefNodes(targets);
    // Raises the whole side of the acting fighter, not just its cell, so that it draws over the
    // opposite side while it acts.
    if (raise && cell && cell->getParent()) cell->getParent()->setZOrder(1);
}

void FightLayer::showPrepareAction(marmot::MMObject* object)
{
    auto* action = dynamic_cast<FightActionFramework*>(object);
    if (action == nullptr) return;
    // Both sides go back to 0 before one is raised, otherwise the side of the previous attacker
    // would stay up and the two would be level.
    m_leftNode->setZOrder(0);
    m_rightNode->setZOrder(0);
    optActionFrame(action, true);
    getActionCenter()->optPrepareAction(action);
}

// Passes the action on without looking up any cells, as showMoveBackAction does too; only the
// prepare and hurt steps fill in the nodes.
void FightLayer::showAttackAction(marmot::MMObject* object)
{
    if (auto* action = dynamic_cast<FightActionFramework*>(object)) getActionCenter()->optAttackAction(action);
}

void FightLayer::showHurtAction(marmot::MMObject* object)
{
    auto* action = dynamic_cast<FightActionFramework*>(object);
    if (action == nullptr) return;
    optActionFrame(action, false);
    // The targets and the callback are both set before the action centre gets the action, since
    // playing the hurt is what brings the damage back to onHurtOPT.
    action->setHurtOPT(marmot::MMCallFuncO::create(this, callfuncO_selector(FightLayer::onHurtOPT), nullptr));
    getActionCenter()->optHurtAction(action);
    // Asked for after optHurtAction and run on the layer itself, so the background and both sides
    // shake together.
    if (marmot::MMShake* shake = getActionCenter()->shakeAction()) runAction(shake);
}

void FightLayer::showMoveBackAction(marmot::MMObject* object)
{
    if (auto* action = dynamic_cast<FightActionFramework*>(object)) getActionCenter()->optMoveBackAction(action);
}

// Expects an array with the hit cell first and the damage second. Anything shorter or of other
// types is ignored, and the cell's life then stays as shown.
void FightLayer::onHurtOPT(marmot::MMObject* object)
{
    auto* args = dynamic_cast<marmot::MMArray*>(object);
    if (args == nullptr || args->count() < 2) return;
    auto* cell = dynamic_cast<FightCell*>(args->objectAtIndex(0));
    auto* damage = dynamic_cast<marmot::MMInteger*>(args->objectAtIndex(1));
    if (cell && damage) cell->optInfoNode(damage);
}

void FightLayer::optRoundInfo(marmot::MMObject* object)
{
    auto* count = dynamic_cast<marmot::MMInteger*>(object);
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kRoundTag));
    if (count == nullptr || label == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d/20", count->getValue());
    label->setString(text);
}

void FightLayer::onSkip(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    // The tag is the state last set by optSkipBtn: 0 is still waiting and 1 is locked, and both
    // answer with a message; 2 leaves for the settlement. A sender that is not a node gives -1 and
    // does nothing.
    switch (item ? item->getTag() : -1) {
    case 0:
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("战况不明，请再观察一会");
        break;
    case 1:
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("战况紧张，无法跳过战斗");
        break;
    case 2:
        gotoSettlement(getDataCenter()->getData());
        break;
    default:
        break;
    }
}

void FightLayer::optSkipBtn(int type)
{
    marmot::MMMenuItemSprite* item = skipItemOf(m_skipMenu);
    if (item == nullptr) return;
    const bool open = type == 2;
    // A closed button only changes its pictures. It stays touchable, because onSkip has to receive
    // the touch to explain why skipping is not possible.
    item->setNormalImage(frameSprite(open ? "bt_normal_020.png" : "bt_disable_020.png"));
    item->setSelectedImage(frameSprite(open ? "bt_down_020.png" : "bt_disable_020.png"));
    item->setTag(type);
    // Type 0 opens by itself: after kSkipDelay skipBtn calls this method again with 2. Type 1 has
    // no timer and stays closed.
    if (type == 0) scheduleOnce(schedule_selector(FightLayer::skipBtn), kSkipDelay);
}

void FightLayer::skipBtn(float)
{
    unschedule(schedule_selector(FightLayer::skipBtn));
    optSkipBtn(2);
}

void FightLayer::onEnter()
{
    TipLayer::onEnter();
    setTouchPriority(kTouchPriority);
    m_skipMenu->setTouchPriority(kTouchPriority - 10);
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    // Registered before optPreTalk, because the dialogue and the banner it starts are carried on
    // through these notifications.
    for (const Observation& o : kObservations) centre->addObserver(this, o.handler, o.name, nullptr);
    optPreTalk();
}

void FightLayer::onExit()
{
    // Undoes what onEnter set up, so no touch or notification reaches the layer once it has left
    // the scene.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    MM_SAFE_RELEASE_NULL(m_actionCenter);
    TipLayer::onExit();
}

bool FightLayer::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // The result banner's tag is the sign that the battle is over. Before it appears a touch
    // changes nothing, though it is still claimed.
    if (getChildByTag(kFinishTipTag) != nullptr) gotoSettlement(getDataCenter()->getData());
    return true;
}

void FightLayer::optPreTalk()
{
    m_talkStage = 1;
    DT_BattleResult* result = getDataCenter()->getData();
    // A level id of -1 marks a result whose dialogue has been used, and a missing result has none;
    // both go straight on to the start banner.
    if (result == nullptr || result->getLevelId() == -1) {
        onSpeakOver();
        return;
    }
    // The lines are copied into an array of the layer's own because optSpeak removes each one as
    // it is spoken, and the task manager's list must stay whole.
    if (m_talkArr == nullptr) {
        m_talkArr = marmot::MMArray::create();
        m_talkArr->retain();
        if (marmot::MMArray* lines = TaskManager::shareManager()->getTalkContentForID(result->getLevelId())) {
            m_talkArr->addObjectsFromArray(lines);
        }
    }
    // A later showing of the same result (the replay) has no dialogue.
    result->setLevelId(-1);
    optSpeak(nullptr);
}

// Speaks one line per call and returns; the "Typewriter" notification calls it again for the next.
// When no line is left for the present stage it goes on to onSpeakOver.
void FightLayer::optSpeak(marmot::MMObject*)
{
    DT_BattleResult* result = getDataCenter()->getData();
    while (m_talkArr != nullptr && m_talkArr->count() > 0 && result != nullptr) {
        auto* talk = dynamic_cast<Talk*>(m_talkArr->objectAtIndex(0));
        // A line with qianhou "2" ends the opening and stays at the head of the array for the
        // closing stage. With lines marked 1, 1 and 2, two are spoken before the battle and the
        // third after it.
        if (talk != nullptr && m_talkStage == 1 && talk->qianhou == "2") break;
        // The array may hold the last reference, so the line is retained before it is removed, and
        // each way out below releases it.
        if (talk != nullptr) talk->retain();
        m_talkArr->removeObjectAtIndex(0);
        if (talk == nullptr) continue;

        const char side = talk->speakerSide.empty() ? '\0' : talk->speakerSide[0];
        DT_BattleGroup* group = side == '0' ? result->getAttacker() : side == '1' ? result->getDefender() : nullptr;
        marmot::MMArray* actors = group ? group->getActors() : nullptr;
        // A side other than '0' or '1', or a group without actors, leaves nobody to speak. The
        // line is dropped and the loop tries the next, so the dialogue cannot stall on it.
        if (group == nullptr || actors == nullptr || actors->count() == 0) {
            marmot::MMLog("FightLayer: line \"%s\" has no speaker (side \"%s\"); skipped", talk->talkAbout.c_str(),
                          talk->speakerSide.c_str());
            talk->release();
            continue;
        }
        marmot::MMNode* node = side == '0' ? m_leftNode : m_rightNode;
        // The side's first fighter speaks for it. If no cell carries that fighter's tag, the text
        // is attached to the side's node instead.
        auto* first = dynamic_cast<DT_BattleActor*>(actors->objectAtIndex(0));
        marmot::MMNode* speaker = first ? node->getChildByTag(static_cast<int>(first->getId())) : nullptr;
        TypewriterCtrl::speak(this, speaker ? speaker : node, side == '0' ? -1 : 1, talk->talkAbout);
        talk->release();
        return;
    }
    onSpeakOver();
}

void FightLayer::optEndTalk()
{
    m_talkStage = 2;
    DT_BattleResult* result = getDataCenter()->getData();
    // Closing lines are spoken only after a win. Without the array optSpeak finds nothing to say
    // and goes directly to the result banner.
    if (result == nullptr || !result->getWin()) MM_SAFE_RELEASE_NULL(m_talkArr);
    optSpeak(nullptr);
}

void FightLayer::onSpeakOver()
{
    // The stage is cleared before anything else happens, so a second call for the same dialogue
    // has no effect.
    const int stage = m_talkStage;
    m_talkStage = 0;
    if (stage == 1) {
        if (FightTip* banner = FightTip::create(1)) addChild(banner, kBannerZOrder, kStartTipTag);
        // Skipping is blocked while the start banner shows; battleStart switches the menu on
        // again.
        m_skipMenu->setTouchEnabled(false);
    } else if (stage == 2) {
        showBattleFinish(getDataCenter()->getData());
    }
}

void FightLayer::battleStart(marmot::MMObject*)
{
    DT_BattleResult* result = getDataCenter()->getData();
    // The resources for the rounds are prepared before execute sets the first round going.
    if (result != nullptr) FightResManager::getInstance()->initRes(result->getRounds());
    removeChildByTag(kStartTipTag, true);
    m_skipMenu->setTouchEnabled(true);
    getDataCenter()->execute();
}

void FightLayer::battleEnd(marmot::MMObject*)
{
    optEndTalk();
}

void FightLayer::showBattleFinish(marmot::MMObject* object)
{
    auto* result = dynamic_cast<DT_BattleResult*>(object);
    // A banner that is already there blocks a second one. Its tag is also what mmTouchBegan waits
    // for before it leaves for the settlement.
    if (result == nullptr || getChildByTag(kFinishTipTag) != nullptr) return;
    if (FightTip* banner = FightTip::create(result->getWin() ? 2 : 3)) {
        addChild(banner, kBannerZOrder, kFinishTipTag);
    }
}

void FightLayer::playMusicBg()
{
    DT_BattleResult* result = getDataCenter()->getData();
    // Without a result the battle counts as type 0. Types 1 and 2 share music 2, and the others
    // get 3.
    const int type = result ? result->getBattleType() : 0;
    MediaManager::shareManager()->playMuiscWithType(type == 1 || type == 2 ? 2 : 3);
}

marmot::MMCallFuncO* FightLayer::getCbk()
{
    return m_cbk;
}

void FightLayer::setCbk(marmot::MMCallFuncO* cbk)
{
    // The early return and the retain before the release keep the callback alive even when the
    // caller passes in the one already held.
    if (cbk == m_cbk) return;
    MM_SAFE_RETAIN(cbk);
    MM_SAFE_RELEASE(m_cbk);
    m_cbk = cbk;
}

// The way out when no settlement can be shown. The callback gets the battle type negated, so type
// 2 arrives as -2, while type 0 or a missing result arrives as 0. It relies on the caller's
// retain, since removing the layer from its parent can drop the last other reference.
void FightLayer::abandonSettlement(DT_BattleResult* result)
{
    marmot::MMLog("FightLayer: the settlement layout cannot be shown; back to the scene");
    if (m_cbk != nullptr) {
        m_cbk->setObject(marmot::MMInteger::create(-(result ? result->getBattleType() : 0)));
        m_cbk->execute();
    }
    MM_SAFE_RELEASE_NULL(m_cbk);
    removeFromParentAndCleanup(true);
}

void FightLayer::gotoSettlement(marmot::MMObject* object)
{
    // Both the skip button and a touch on the result banner lead here, and either can come more
    // than once; only the first call gets through.
    if (m_leaving) return;
    m_leaving = true;
    // Keeps the layer alive until the release at the end, as removeFromParentAndCleanup may drop
    // the last reference while this method is still running.
    retain();
    auto* result = dynamic_cast<DT_BattleResult*>(object);
    MediaManager::shareManager()->stopAllVoice();
    marmot::MMNode* loaded = UIHelper::getCCBLayer("mmb/FightSettlement/", "FightSettlementLayer",
                                                   FightSettlementLayerLoader::loader(), nullptr,
                                                   "FightSettlementCell", FightSettlementCellLoader::loader());
    auto* settlement = dynamic_cast<FightSettlementLayer*>(loaded);
    marmot::MMNode* parent = getParent();
    // All three are needed: the layout to show, the result to fill it and a parent to hang it on.
    if (settlement == nullptr || result == nullptr || parent == nullptr) {
        abandonSettlement(result);
        release();
        return;
    }
    settlement->setData(result);
    // The settlement is given the callback before the layer lets go of its own reference, so from
    // here on it is no longer this screen's to call.
    settlement->setCbk(getCbk());
    MM_SAFE_RELEASE_NULL(m_cbk);
    settlement->setPosition(parent->convertToNodeSpace(SmartRes::sharedRes()->getCenter()));
    // The settlement takes this screen's place (and its tag: the scene still shows a battle).
    parent->addChild(settlement, getZOrder(), getTag());
    removeFromParentAndCleanup(true);

    if (GameInfo::getInstance()->getIsNew()) {
        // Each hook is tested before its call because it may not be set.
        if (MainSceneHooks::setGuideVisible) MainSceneHooks::setGuideVisible(true);
        if (MainSceneHooks::setGuideTouchEnable) MainSceneHooks::setGuideTouchEnable(true);
    }
    release();
}
