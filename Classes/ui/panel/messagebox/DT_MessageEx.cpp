/*
 * Carries a currency prompt as a kind and a retained dictionary of values. The readers check both
 * the dictionary and the class of the entry, so a missing key or a value of another class gives
 * the fallback, not a failed cast.
 */
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"

#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"

DT_MessageEx::~DT_MessageEx()
{
    MM_SAFE_RELEASE(m_data);
}

DT_MessageEx* DT_MessageEx::create()
{
    auto* prompt = new DT_MessageEx();
    prompt->autorelease();
    return prompt;
}

marmot::MMDictionary* DT_MessageEx::getData()
{
    return m_data;
}

void DT_MessageEx::setData(marmot::MMDictionary* data)
{
    if (data == m_data) return;
    // Retain before release: the old dictionary may hold the last other reference to the new one.
    MM_SAFE_RETAIN(data);
    MM_SAFE_RELEASE(m_data);
    m_data = data;
}

int DT_MessageEx::getType()
{
    return m_type;
}

void DT_MessageEx::setType(int type)
{
    m_type = type;
}

bool DT_MessageEx::hasInt(int key) const
{
    return m_data != nullptr && dynamic_cast<marmot::MMInteger*>(m_data->objectForKey(key)) != nullptr;
}

int DT_MessageEx::intValue(int key, int fallback) const
{
    auto* value = m_data != nullptr ? dynamic_cast<marmot::MMInteger*>(m_data->objectForKey(key)) : nullptr;
    return value != nullptr ? value->getValue() : fallback;
}

std::string DT_MessageEx::textValue(int key) const
{
    auto* value = m_data != nullptr ? dynamic_cast<marmot::MMString*>(m_data->objectForKey(key)) : nullptr;
    return value != nullptr ? value->getString() : "";
}
