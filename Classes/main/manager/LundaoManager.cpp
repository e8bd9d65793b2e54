/*
 * Creates the debate's state object with the manager and releases that one reference at the end.
 */
#include "Classes/main/manager/LundaoManager.h"

#include "Classes/main/object/LundaoData.h"

LundaoManager::LundaoManager() : m_status(new LundaoStatusData()) {}

LundaoManager::~LundaoManager()
{
    m_status->release();
}
