/*
 * Fills the server picker from the ServerManager dictionary, keyed by list number as text, and
 * from the recent keys in the user defaults. While the layout loads, the members are bound first;
 * onNodeLoaded then builds the table and calls setData, which sizes the recent block and places
 * the full list by its height. Recent slots and list slots are both drawn by showServer, and taps
 * on either end in pick, which rewrites the saved keys. The key in "s1" decides which server is
 * drawn as picked.
 */
#include "Classes/ui/GameLogin/ServiceNewLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

marmot::MMUserDefault* defaults()
{
    return marmot::MMUserDefault::sharedUserDefault();
}

std::string recentKey(int k)
{
    return "s" + std::to_string(k);
}

// Gives null for a missing dictionary, an empty key or an object of another type, so callers can
// pass a saved key without checking it first.
ServerConfig* serverFor(marmot::MMDictionary* servers, const std::string& key)
{
    if (servers == nullptr || key.empty()) return nullptr;
    return dynamic_cast<ServerConfig*>(servers->objectForKey(key));
}

marmot::MMDictionary* serverDictionary()
{
    return Singleton<ServerManager>::getInstance()->getServerDic();
}

// Not autoreleased: the caller owns the one reference and must release it.
marmot::MMArray* newArray()
{
    auto* array = new marmot::MMArray();
    array->init();
    return array;
}

void setFrameSize(marmot::MMNode* block, float width, float height)
{
    if (block == nullptr) return;
    if (auto* frame = dynamic_cast<marmot::extension::MMScale9Sprite*>(block->getChildByTag(0)))
        frame->setPreferredSize(marmot::MMSize(width, height));
}

}  // namespace

// ---- Showing and picking ----

void ServiceNewLayer::showServer(marmot::MMNode* slot, ServerConfig* server)
{
    if (slot == nullptr) return;
    // Null is a normal case: a recent key may name a server that has left the list, and an odd
    // list ends in a half-filled row.
    if (server == nullptr) {
        slot->setVisible(false);
        return;
    }
    slot->setVisible(true);
    auto* number = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(1));
    auto* name = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(2));
    auto* state = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(3));
    if (number != nullptr) number->setString((server->getKey() + " 区").c_str());
    if (name != nullptr) name->setString(server->getName().c_str());

    const char first = server->getStatus().empty() ? '\0' : server->getStatus()[0];
    const char* text = "";
    marmot::mmColor3B colour{231, 231, 209};
    if (first == '1') {
        text = server->getRecommended() ? "新区" : "爆满";
        colour = server->getRecommended() ? marmot::mmColor3B{55, 226, 15} : marmot::mmColor3B{244, 94, 35};
    } else if (first == '2') {
        text = "维护";
    } else if (first == '3') {
        text = "待开";
    }
    ServerConfig* current = serverFor(serverDictionary(), defaults()->getStringForKey("s1"));
    const bool picked = current != nullptr && current->getServerId() == server->getServerId();
    if (marmot::MMNode* marker = slot->getChildByTag(0)) marker->setVisible(picked);
    // Comes after the status colours to override them: a picked, recommended server with status
    // "1" still reads "新区", but in white.
    if (picked) colour = marmot::mmColor3B{255, 255, 255};
    if (state != nullptr) {
        state->setString(text);
        state->setColor(colour);
    }
    if (number != nullptr) number->setColor(colour);
    if (name != nullptr) name->setColor(colour);
}

// Moves the server to the front and keeps the others in order. With 7, 5, 9 saved, picking 9 finds
// it at position 3, copies 5 to "s3" and 7 to "s2", and the last write to "s1" gives 9, 7, 5.
void ServiceNewLayer::pick(ServerConfig* server)
{
    if (server == nullptr) return;
    const int n = defaults()->getIntegerForKey("lastCount");
    bool found = false;
    int pos = 0;
    // Runs from the highest key down, so each value is read before its own key is overwritten. A
    // match at 1 shifts nothing.
    for (int k = n; k >= 1; k--) {
        const std::string value = defaults()->getStringForKey(recentKey(k).c_str());
        if (value == server->getKey()) {
            found = true;
            pos = k;
        }
        if (k < pos) defaults()->setStringForKey(recentKey(k + 1).c_str(), value);
    }
    // A new server pushes each saved key up by one. With four saved, the oldest lands in "s5"
    // while the count stays at 4, so it drops out of the list.
    if (!found) {
        for (int k = n; k >= 1; k--) {
            defaults()->setStringForKey(recentKey(k + 1).c_str(), defaults()->getStringForKey(recentKey(k).c_str()));
        }
        defaults()->setIntegerForKey("lastCount", std::min(n + 1, 4));
    }
    // Written before the post, so a listener that reads "s1" gets the new pick.
    defaults()->setStringForKey("s1", server->getKey());
    defaults()->flush();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_SERVICE_CHECKED");
}

// ---- Layer ----

ServiceNewLayer* ServiceNewLayer::create()
{
    auto* layer = new ServiceNewLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The two arrays still hold the reference from newArray, given back here. The table is not
// released, because the layer takes no reference of its own to it.
ServiceNewLayer::~ServiceNewLayer()
{
    if (m_recentSlots != nullptr) {
        m_recentSlots->removeAllObjects();
        m_recentSlots->release();
    }
    if (m_rows != nullptr) {
        m_rows->removeAllObjects();
        m_rows->release();
    }
    if (m_pLastestNode != nullptr) m_pLastestNode->release();
    if (m_pAllNode != nullptr) m_pAllNode->release();
    for (marmot::MMNode*& cell : m_pCells) {
        if (cell != nullptr) cell->release();
        cell = nullptr;
    }
}

bool ServiceNewLayer::init()
{
    if (!CommonLayer::init()) return false;
    // Needed before the layout has loaded: onNodeLoaded and setData use both arrays without a null
    // check.
    m_recentSlots = newArray();
    m_rows = newArray();
    return true;
}

// True claims the node. An unlisted name returns false, so a new member in the layout needs its
// own branch here.
bool ServiceNewLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pLastestNode") bindLayoutMember(m_pLastestNode, node, name);
    else if (member == "m_pAllNode") bindLayoutMember(m_pAllNode, node, name);
    else if (member == "m_pCell0") bindLayoutMember(m_pCells[0], node, name);
    else if (member == "m_pCell1") bindLayoutMember(m_pCells[1], node, name);
    else if (member == "m_pCell2") bindLayoutMember(m_pCells[2], node, name);
    else if (member == "m_pCell3") bindLayoutMember(m_pCells[3], node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler ServiceNewLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name != nullptr && std::strcmp(name, "callBackBtn") == 0)
        return menu_selector(ServiceNewLayer::callBackBtn);
    return nullptr;
}

void ServiceNewLayer::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader*)
{
    marmot::MMArray* children = node != nullptr ? node->getChildren() : nullptr;
    auto* dim = children != nullptr && children->count() > 0
                    ? dynamic_cast<marmot::MMLayerColor*>(children->objectAtIndex(0))
                    : nullptr;
    if (dim != nullptr) {
        dim->setPositionY(dim->getPositionY() + AutoLayer::shared()->getGlobalOffset());
        dim->setContentSize(marmot::MMDirector::sharedDirector()->getWinSize());
    }
    for (marmot::MMNode* cell : m_pCells) {
        if (cell == nullptr) continue;
        cell->setVisible(false);
        m_recentSlots->addObject(cell);
    }
    // These measures are provisional: setData, called last, leads to showAllServiceLayer, which
    // sets the final ones and loads the rows. The table therefore has to exist before that call.
    m_table = MMTableViewLayer::create();
    if (m_table != nullptr) {
        m_table->setTouchPriority(-129);
        m_table->setTablePar(marmot::MMSize(604, 65), marmot::MMPoint(-320, -195), marmot::MMSize(604, 65),
                             CellType_ServiceNewCell, false);
        if (m_pAllNode != nullptr) m_pAllNode->addChild(m_table, 10);
    }
    setData();
}

marmot::MMNode* ServiceNewLayer::getRecentSlot(int index)
{
    return index >= 0 && index < 4 ? m_pCells[index] : nullptr;
}

// With three recent servers the upper block is 2 * 70 + 100 = 240 high and the full list sits at y
// = 190; with none the height is 0 and the list moves up to 430.
void ServiceNewLayer::setData()
{
    const int count = defaults()->getIntegerForKey("lastCount");
    marmot::MMDictionary* servers = serverDictionary();
    const int height = showLastestLayer(count, servers);
    if (m_pAllNode != nullptr) m_pAllNode->setPosition(marmot::MMPoint(0, static_cast<float>(430 - height)));
    showAllServiceLayer(count, servers);
}

// Returns the block's height, by which setData places the list. Rows round up: 1 or 2 servers give
// one row, 3 or 4 give two.
int ServiceNewLayer::showLastestLayer(int count, marmot::MMDictionary* servers)
{
    if (m_pLastestNode != nullptr) m_pLastestNode->setVisible(count > 0);
    if (count <= 0) return 0;
    const int rows = (count + 1) / 2;
    const int height = rows * kRowHeight + 100;
    setFrameSize(m_pLastestNode, 604, static_cast<float>(height));
    if (m_pCells[0] != nullptr) m_pCells[0]->setVisible(false);
    if (m_pCells[1] != nullptr) m_pCells[1]->setVisible(false);
    for (int i = 0; i < count && i < 4; i++) {
        showLastestConfig(m_pCells[i], serverFor(servers, defaults()->getStringForKey(recentKey(i + 1).c_str())));
    }
    return height;
}

void ServiceNewLayer::showAllServiceLayer(int, marmot::MMDictionary* servers)
{
    std::vector<int> numbers;
    marmot::MMDictElement* element = nullptr;
    if (servers != nullptr) {
        MMDICT_FOREACH(servers, element)
        {
            // Sorted as numbers, since as text "10" would come before "9". A key that changes on
            // the way to a number and back, such as "007", is not found below and gets no place.
            numbers.push_back(atoi(element->getStrKey()));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    const int rows = (static_cast<int>(numbers.size()) + 1) / 2;
    // Five servers make 3 rows, so 3 * 70 + 90 = 300. With no offset the limit is 650, which 16
    // servers reach exactly (8 * 70 + 90); from the 17th on the block stays at 650.
    float height = static_cast<float>(rows * kRowHeight + 90);
    const float limit = 650 - 2 * AutoLayer::shared()->getGlobalOffset();
    if (height > limit) height = std::trunc(limit);
    setFrameSize(m_pAllNode, 604, height);
    // Cells point into these row arrays without owning them, so the table has to be reloaded once
    // the rows are replaced.
    m_rows->removeAllObjects();
    marmot::MMArray* row = nullptr;
    int placed = 0;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        ServerConfig* server = serverFor(servers, std::to_string(*it));
        if (server == nullptr) continue;
        // Counts the servers really added, so a skipped key leaves no empty half in a row.
        if (placed % 2 == 0) {
            row = newArray();
            m_rows->addObject(row);
            // The array retains its row, so dropping newArray's reference leaves m_rows as the
            // owner.
            row->release();
        }
        row->addObject(server);
        placed++;
    }
    if (m_pAllNode == nullptr) return;
    m_pAllNode->setContentSize(marmot::MMSize(604, height));
    if (marmot::MMNode* frame = m_pAllNode->getChildByTag(0)) frame->setPosition(marmot::MMPoint(302, height));
    if (marmot::MMNode* title = m_pAllNode->getChildByTag(1)) title->setPosition(marmot::MMPoint(302, height - 35));
    if (m_table != nullptr) {
        // Takes off the 90 that were added to the rows' height, so an uncapped list gives the
        // table exactly its rows: 300 - 90 = 210 for three rows of 70.
        m_table->setTablePar(marmot::MMSize(604, height - 90), marmot::MMPoint(0, 10), marmot::MMSize(604, 70),
                             CellType_ServiceNewCell, false);
        m_table->reload(m_rows, CellType_ServiceNewCell, true);
    }
}

void ServiceNewLayer::showLastestConfig(marmot::MMNode* slot, ServerConfig* server)
{
    showServer(slot, server);
}

// The button's tag is the slot's index: tag 0 reads "s1", tag 2 reads "s3". A key that names no
// server gives null, which pick ignores.
void ServiceNewLayer::callBackBtn(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr) return;
    pick(serverFor(serverDictionary(), defaults()->getStringForKey(recentKey(item->getTag() + 1).c_str())));
}

void ServiceNewLayer::onEnter()
{
    CommonLayer::onEnter();
    // While loading, setData places the list without the offset, so it is added here, once the
    // layer is entered.
    const float offset = AutoLayer::shared()->getGlobalOffset();
    if (m_pLastestNode != nullptr) m_pLastestNode->setPositionY(m_pLastestNode->getPositionY() + offset);
    if (m_pAllNode != nullptr) m_pAllNode->setPositionY(m_pAllNode->getPositionY() + offset);
}

void ServiceNewLayer::onExit()
{
    CommonLayer::onExit();
}

ServiceNewLayerLoader* ServiceNewLayerLoader::loader()
{
    auto* loader = new ServiceNewLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ServiceNewLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ServiceNewLayer::create();
}

// ---- Row ----

ServiceNewCell* ServiceNewCell::create()
{
    auto* cell = new ServiceNewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

ServiceNewCell::~ServiceNewCell()
{
    if (m_pCell0 != nullptr) m_pCell0->release();
    if (m_pCell1 != nullptr) m_pCell1->release();
    if (m_slots != nullptr) m_slots->release();
}

bool ServiceNewCell::init()
{
    m_slots = newArray();
    return true;
}

void ServiceNewCell::onEnter()
{
    TableCell::onEnter();
}

bool ServiceNewCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    if (std::strcmp(name, "m_pCell0") == 0) {
        bindLayoutMember(m_pCell0, node, name);
        return true;
    }
    if (std::strcmp(name, "m_pCell1") == 0) {
        bindLayoutMember(m_pCell1, node, name);
        return true;
    }
    return false;
}

marmot::SEL_MenuHandler ServiceNewCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name != nullptr && std::strcmp(name, "callBackBtn") == 0)
        return menu_selector(ServiceNewCell::callBackBtn);
    return nullptr;
}

void ServiceNewCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (marmot::MMNode* slot : {m_pCell0, m_pCell1}) {
        if (slot == nullptr) continue;
        slot->setVisible(false);
        m_slots->addObject(slot);
    }
}

// An object that is not an array hides both slots and leaves m_row null, which callBackBtn checks
// for.
void ServiceNewCell::setData(marmot::MMObject* row)
{
    m_row = dynamic_cast<marmot::MMArray*>(row);
    if (m_row == nullptr) {
        if (m_pCell0 != nullptr) m_pCell0->setVisible(false);
        if (m_pCell1 != nullptr) m_pCell1->setVisible(false);
        return;
    }
    // A row with one server gives null for index 1, and showServer then hides the second slot
    // instead of leaving an earlier row's server in it.
    auto serverAt = [this](unsigned int i) {
        return i < m_row->count() ? dynamic_cast<ServerConfig*>(m_row->objectAtIndex(i)) : nullptr;
    };
    showServiceConfig(m_pCell0, serverAt(0));
    showServiceConfig(m_pCell1, serverAt(1));
}

void ServiceNewCell::showServiceConfig(marmot::MMNode* slot, ServerConfig* server)
{
    ServiceNewLayer::showServer(slot, server);
}

void ServiceNewCell::callBackBtn(marmot::MMObject* sender)
{
    marmot::MMLog("图标按钮callBackIconBtn");
    if (getParentScrollView() != nullptr && isConditionTrue()) return;
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr || m_row == nullptr) return;
    // A tag other than 0 means the second slot; the range check below ignores it when the row
    // holds one server.
    const unsigned int index = item->getTag() == 0 ? 0 : 1;
    if (index >= m_row->count()) return;
    ServiceNewLayer::pick(dynamic_cast<ServerConfig*>(m_row->objectAtIndex(index)));
}

ServiceNewCellLoader* ServiceNewCellLoader::loader()
{
    auto* loader = new ServiceNewCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ServiceNewCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ServiceNewCell::create();
}
