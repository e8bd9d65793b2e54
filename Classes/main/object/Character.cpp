/*
 * Fills five retained lists from the string arrays of a companion record and answers lookups by
 * grade or link index. The init methods copy the arrays into the lists, so they must run after the
 * fields are filled and before any lookup. They append without clearing, so a second call would
 * double the entries.
 */
#include "Classes/main/object/Character.h"

#include "Classes/framework/Maths.h"

#include <algorithm>
#include <cstdlib>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"

namespace {

marmot::MMArray* newList()
{
    auto* list = marmot::MMArray::create();
    list->retain();
    return list;
}

}  // namespace

int Character::sexOf(const std::string& gender)
{
    if (gender == "1" || gender == "男") return kMale;
    if (gender == "2" || gender == "女") return kFemale;
    return 0;
}

Character::Character()
    : m_arcaneTalentIds(newList()),
      m_gradeItems(newList()),
      m_perfectMatchTypes(newList()),
      m_perfectMatchNeeds(newList()),
      m_relationNames(newList())
{
}

Character::~Character()
{
    m_arcaneTalentIds->release();
    m_gradeItems->release();
    m_perfectMatchTypes->release();
    m_perfectMatchNeeds->release();
    m_relationNames->release();
}

std::string Character::entry(marmot::MMArray* list, int index)
{
    // A negative index does occur: getGradeItemByPotential passes -1 while its list is empty, and
    // gets an empty text back.
    if (index < 0 || static_cast<unsigned int>(index) >= list->count()) return std::string();
    auto* text = dynamic_cast<marmot::MMString*>(list->objectAtIndex(static_cast<unsigned int>(index)));
    return text ? text->getString() : std::string();
}

void Character::initTalent()
{
    for (const std::string& id : arcaneTalentId) selectID(id);
}

void Character::selectID(const std::string& id)
{
    // Ids below 1 are dropped, so this list can be shorter than the source array.
    if (strtoi(id) >= 1) m_arcaneTalentIds->addObject(marmot::MMString::create(id));
}

std::string Character::getTalentIdByPotential(const std::string& potential) const
{
    // Potential "3" reads entry 2; "0" and "1" both read entry 0, and anything above 7 reads entry
    // 6.
    const int index = std::clamp(strtoi(potential) - 1, 0, 6);
    return entry(m_arcaneTalentIds, index);
}

void Character::initGrade()
{
    for (const std::string& text : gradeNeedStr) selectGradeItem(text);
}

void Character::selectGradeItem(const std::string& text)
{
    m_gradeItems->addObject(marmot::MMString::create(text));
}

std::string Character::getGradeItemByPotential(const std::string& potential) const
{
    int grade = std::clamp(strtoi(potential), 0, 6);
    // With seven entries, potential "9" reads entry 6; a shorter list of three makes it read entry
    // 2, the last one.
    const int count = static_cast<int>(m_gradeItems->count());
    if (grade >= count) grade = count - 1;
    return entry(m_gradeItems, grade);
}

void Character::initPerfectMatchActiveData()
{
    // Types and needs are added in the same order with blanks kept, so index i in both lists
    // describes the same relation.
    for (const std::string& type : karmaDemandTypeInt) m_perfectMatchTypes->addObject(marmot::MMString::create(type));
    for (const std::string& need : karmaDemandId) m_perfectMatchNeeds->addObject(marmot::MMString::create(need));
    for (const std::string& relationNameText : relationName) {
        m_relationNames->addObject(marmot::MMString::create(relationNameText));
    }
}

marmot::MMString* Character::getRelationNameByIndex(int i) const
{
    if (i < 0 || static_cast<unsigned int>(i) >= m_relationNames->count()) return nullptr;
    return dynamic_cast<marmot::MMString*>(m_relationNames->objectAtIndex(static_cast<unsigned int>(i)));
}
