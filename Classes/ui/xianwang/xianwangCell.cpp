/*
 * Implements a table row that shows a number, a server and a name in three labels. The loader's
 * createCCNode builds the row, the layout reader then passes labels by name to
 * onAssignCCBMemberVariable, and setUIData fills whichever of them were bound. Text set before the
 * binding is lost, because nothing here stores it.
 */
#include "Classes/ui/xianwang/xianwangCell.h"

#include <cstdio>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"

xianwangCell::~xianwangCell()
{
    // These releases balance a reference held per bound label, so a binding that did not retain
    // its node would be over-released here.
    MM_SAFE_RELEASE(m_jienum);
    MM_SAFE_RELEASE(m_server);
    MM_SAFE_RELEASE(m_name);
}

xianwangCell* xianwangCell::create()
{
    auto* row = new xianwangCell();
    if (!row->init()) {
        // A plain delete is right here because the row has not yet entered the autorelease pool.
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool xianwangCell::init()
{
    return TableCell::init();
}

void xianwangCell::onEnter()
{
    TableCell::onEnter();
}

void xianwangCell::onExit()
{
    TableCell::onExit();
}

bool xianwangCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "jienum") bindLayoutMember(m_jienum, node, name);
    else if (member == "server") bindLayoutMember(m_server, node, name);
    else if (member == "name") bindLayoutMember(m_name, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler xianwangCell::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwangCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void xianwangCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void xianwangCell::setData(marmot::MMObject*) {}

void xianwangCell::setUIData(Vx::Protocol::XianWangOther other, int number, bool isHistory)
{
    if (m_server) m_server->setString(other.servername().c_str());
    if (m_name) m_name->setString(other.others().name().c_str());
    char text[32];
    // Either format takes at most 20 bytes in UTF-8, counting an 11-character int and the
    // terminator, so 32 suffice. With number 3 the text is "第 3 届" or "第 3 名".
    std::snprintf(text, sizeof text, isHistory ? "第 %d 届" : "第 %d 名", number);
    if (m_jienum) m_jienum->setString(text);
}

xianwangCellLoader* xianwangCellLoader::loader()
{
    auto* made = new xianwangCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* xianwangCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwangCell::create();
}
