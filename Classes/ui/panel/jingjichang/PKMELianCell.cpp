/*
 * Fills one row of a list of fight results. The layout loader creates the cell and hands over its
 * three labels by name, then setData writes a record's place, experience and score into them. The
 * labels stay held until the destructor lets them go. The row has no buttons, so it resolves no
 * menu selector.
 */
#include "Classes/ui/panel/jingjichang/PKMELianCell.h"
#include "Classes/framework/utils/UIHelper.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/object/AreaWeakData.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"

namespace {

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

}  // namespace

PKMELianCell::~PKMELianCell()
{
    MM_SAFE_RELEASE(m_exp);
    MM_SAFE_RELEASE(m_score);
    MM_SAFE_RELEASE(m_title);
}

PKMELianCell* PKMELianCell::create()
{
    auto* cell = new PKMELianCell();
    // A cell whose init fails is not yet in the autorelease pool, so it is deleted here by hand.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Answers true only for this cell's own three names, so the reader can tell an unknown name from a
// bound one.
bool PKMELianCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string n(name);
    if (n == "exp") bindLayoutMember(m_exp, node, "exp");
    else if (n == "score") bindLayoutMember(m_score, node, "score");
    else if (n == "title") bindLayoutMember(m_title, node, "title");
    else return false;
    return true;
}

marmot::SEL_MenuHandler PKMELianCell::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void PKMELianCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// A record of another type, or a label the layout left unbound, leaves the texts as they were.
void PKMELianCell::setData(marmot::MMObject* object)
{
    auto* fight = dynamic_cast<AreaWeakData*>(object);
    if (fight == nullptr || !m_title || !m_exp || !m_score) return;
    // The word under this key is a pattern, and the fight's index fills its placeholder.
    m_title->setString(WordFormat::format(word("tenChallengeTitle1"), {fight->getIndex()}).c_str());
    m_exp->setString(("+" + UIHelper::shownFigure(std::to_string(fight->getExp()))).c_str());
    m_score->setString(("+" + UIHelper::shownFigure(std::to_string(fight->getScore()))).c_str());
}

PKMELianCellLoader* PKMELianCellLoader::loader()
{
    auto* made = new PKMELianCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* PKMELianCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PKMELianCell::create();
}
