/*
 * Draws one exchange offer of the arena shop and turns taps into commands. The layout reader binds
 * the nodes and resolves the two tap handlers, then setData stores the record and passes its award
 * text to getAwardByStr, which picks a template table by kind and fills the row. The kind and id
 * remembered there serve the icon's tap later, while the record serves the price check and the
 * command. Nodes must be bound before setData, and the record set before the text is parsed, since
 * the price is read from it.
 */
#include "Classes/ui/panel/jingjichang/LingJiangLayer.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/ArenaPointAward.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

const char kPortraitFolder[] = "image/element/character/renwu/";

// The first three ":"-separated fields of a text, runs of separators as one.
std::vector<std::string> fields(const std::string& text)
{
    // The size is tested before each read, so nothing after the third field is looked at:
    // "3::1024:2:9" gives "3", "1024" and "2".
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (out.size() < 3 && std::getline(in, piece, ':')) {
        if (!piece.empty()) out.push_back(piece);
    }
    return out;
}

// Parsing stops at the first character that is not part of a number and the fraction is dropped:
// "2.9" gives 2, "5|7" gives 5, and text without a leading number gives 0.
int truncated(const std::string& field)
{
    return static_cast<int>(std::atof(field.c_str()));
}

}  // namespace

// The bound nodes are released by the destructor of m_members, and the parent panel was never
// retained, so the record is all that is left to release.
LingJiangLayer::~LingJiangLayer()
{
    MM_SAFE_RELEASE(m_record);
}

LingJiangLayer* LingJiangLayer::create()
{
    auto* cell = new LingJiangLayer();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool LingJiangLayer::init()
{
    if (!TableCell::init()) return false;
    m_fragment = false;
    m_count = m_quality = m_iconCode = "0";
    m_iconKind = 1;
    return true;
}

bool LingJiangLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    return m_members.bind(name, node);
}

marmot::SEL_MenuHandler LingJiangLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "fun") return menu_selector(LingJiangLayer::fun);
    if (selector == "callBackIcon") return menu_selector(LingJiangLayer::callBackIcon);
    return nullptr;
}

void LingJiangLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The result is not used here, as the log line is what matters; the lines below check each
    // node themselves.
    m_members.complete("LingJiangLayer");
    if (m_members.m1) m_members.m1->setTouchPriority(0);
    if (m_members.fl1) m_members.fl1->setString("兑换");
    if (m_members.m_sGetSprite) m_members.m_sGetSprite->setVisible(false);
    if (m_members.fragmentSprite) m_members.fragmentSprite->setVisible(false);
}

void LingJiangLayer::setParentPanel(MMPanel* panel)
{
    m_parentPanel = panel;
}

// Both amounts are stored as text and compared as integers, so "120" points against a price of
// "1000" is false, where a text comparison would say otherwise. Without a record the answer is
// false.
bool LingJiangLayer::affordable() const
{
    const int points = std::atoi(ArenaManager::shareManager()->m_arenaPoints.c_str());
    return m_record && points >= std::atoi(m_record->points.c_str());
}

void LingJiangLayer::setData(marmot::MMObject* object)
{
    auto* record = dynamic_cast<ArenaPointAward*>(object);
    // Retaining the new record before releasing the old one keeps it alive when both are the same
    // object.
    MM_SAFE_RETAIN(record);
    MM_SAFE_RELEASE(m_record);
    m_record = record;
    // A null object empties the row silently, while an object of another type is logged. Either
    // way m_record is now null, so fun does nothing, but the texts drawn before stay.
    if (record == nullptr) {
        if (object) marmot::MMLog("LingJiangLayer: a row without a shop record");
        return;
    }
    // getAwardByStr uses the nodes without checking them, so an incomplete layout has to stop
    // here.
    if (!m_members.complete("LingJiangLayer")) return;
    getAwardByStr(record->configText);
    showBtnNormal(affordable());
}

// For example "2:1001:5" with a price of "300" looks up companion 1001, names it with the suffix
// "灵魂石", and describes the offer as 300 points for 5 of them. A missing field counts as 0.
void LingJiangLayer::getAwardByStr(std::string text)
{
    const std::vector<std::string> parts = fields(text);
    const int kind = parts.size() > 0 ? truncated(parts[0]) : 0;
    const int id = parts.size() > 1 ? truncated(parts[1]) : 0;
    const int count = parts.size() > 2 ? truncated(parts[2]) : 0;
    // The format uses %f, which needs a double in a variadic call, hence the casts.
    marmot::MMLog("m_fData==%f,%f,%f", static_cast<double>(kind), static_cast<double>(id),
                  static_cast<double>(count));
    m_count = std::to_string(count);
    m_portraitFrame = false;
    m_fragment = false;
    m_entityType = kind;
    m_entityId = std::to_string(id);
    std::string name;
    std::string description;
    const std::string price = m_record ? m_record->points : "";

    TemplateRecord found;
    bool known = false;
    switch (kind) {
    // A companion's award is shown as its fragment: portrait quality frame, icon kind 3 and the
    // fragment mark, all of which the other kinds leave off.
    case 2:
        known = TemplateLookup::find(TemplateLookup::Companion, m_entityId, found);
        name = found.name + "灵魂石";
        description = "消耗" + price + "积分可以兑换" + m_count + "个" + name;
        m_iconKind = 3;
        m_portraitFrame = true;
        m_fragment = true;
        break;
    // These two kinds differ just in the table searched.
    case 3:
    case 5:
        known = TemplateLookup::find(kind == 3 ? TemplateLookup::MagicItem : TemplateLookup::Equipment, m_entityId,
                                     found);
        name = found.name;
        description = "消耗" + price + "积分可以兑换" + m_count + "个" + name;
        m_iconKind = 1;
        break;
    // Four kinds share the item table, and their description has no "个" after the count.
    case 7:
    case 101:
    case 105:
    case 106:
        known = TemplateLookup::find(TemplateLookup::Item, m_entityId, found);
        name = found.name;
        description = "消耗" + price + "积分可以兑换" + m_count + name;
        m_iconKind = 1;
        break;
    default:
        break;
    }
    // A listed kind takes over quality and code even when the lookup failed, so the row does not
    // keep those of an earlier award. An unlisted kind leaves both as they were.
    if (known || (kind == 2 || kind == 3 || kind == 5 || kind == 7 || kind == 101 || kind == 105 || kind == 106)) {
        m_quality = found.quality;
        m_iconCode = found.code;
    }
    if (!known) marmot::MMLog("LingJiangLayer: no template for award %s", text.c_str());

    AwardRowMembers& m = m_members;
    m.name->setString((name + "X" + m_count).c_str());
    m.showIcon(UIHelper::getCodeByType(m_iconKind, m_iconCode, kPortraitFolder));
    if (m_portraitFrame) UIHelper::setNpcQualityBgImage(m_quality, m.m_sIconBG, m.head);
    else UIHelper::setQualityBgImage(m_quality, m.m_sIconBG, m.head);
    m.des->setString(description.c_str());
    m.fragmentSprite->setVisible(m_fragment);
}

// The price is checked again on the tap, because the greyed button still reacts and the points may
// have changed since the row was drawn.
void LingJiangLayer::fun(marmot::MMObject*)
{
    if (isConditionTrue() || m_record == nullptr) return;
    if (!affordable()) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("积分不足");
        return;
    }
    // The position is saved before the command is sent, so it is already stored when the reply
    // updates the list. Any other parent skips this step.
    if (auto* arena = dynamic_cast<PKPanel*>(m_parentPanel)) arena->savePositionBeforeUpdate();
    const std::string command = "ConvertArenaPoints " + m_record->id;
    marmot::MMLog("发送msg==%s", command.c_str());
    GameManager::shareManager()->sendMessage(command, false);
}

// Uses the kind and id from the last parsed text, so it needs no record.
void LingJiangLayer::callBackIcon(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    UIHelper::showInfoByEntityType(m_entityType, m_entityId, 2);
}

// Each call makes a new autoreleased loader; a caller that keeps it must retain it.
LingJiangLayerLoader* LingJiangLayerLoader::loader()
{
    auto* made = new LingJiangLayerLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* LingJiangLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LingJiangLayer::create();
}
