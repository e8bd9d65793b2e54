/*
 * Creates autoreleased lord records and collects them in a list that the owner retains from the
 * first added unit until its destructor.
 */
#include "Classes/main/object/ZhumoData.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"

ZhumoUnit* ZhumoUnit::create()
{
    auto* unit = new ZhumoUnit();
    unit->autorelease();
    return unit;
}

ZhumoData::~ZhumoData()
{
    MM_SAFE_RELEASE(m_loardList);
}

ZhumoData* ZhumoData::create()
{
    auto* data = new ZhumoData();
    data->autorelease();
    return data;
}

void ZhumoData::addZhumoUnit(ZhumoUnit* unit)
{
    if (unit == nullptr) return;
    if (m_loardList == nullptr) {
        m_loardList = marmot::MMArray::create();
        m_loardList->retain();
    }
    m_loardList->addObject(unit);
}

void ZhumoData::clear()
{
    // Keeps the array itself, so a pointer from getLoardList stays valid across a refill.
    if (m_loardList) m_loardList->removeAllObjects();
}
