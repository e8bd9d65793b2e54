/*
 * Creates table cells and keeps one index per cell, invalid until set, so that changing the sort
 * id also changes the row index.
 */
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"

namespace marmot {
namespace extension {

MMTableViewCell::MMTableViewCell()
    : m_uIdx(MM_INVALID_INDEX)
{
}

MMTableViewCell* MMTableViewCell::create()
{
    MMTableViewCell* cell = new MMTableViewCell();
    if (cell->init()) {
        // The caller gets no reference of its own and must retain the cell to keep it.
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

void MMTableViewCell::reset() { m_uIdx = MM_INVALID_INDEX; }
void MMTableViewCell::setObjectID(unsigned int idx) { m_uIdx = idx; }
unsigned int MMTableViewCell::getObjectID() { return m_uIdx; }
unsigned int MMTableViewCell::getIdx() { return m_uIdx; }
void MMTableViewCell::setIdx(unsigned int idx) { m_uIdx = idx; }

} // namespace extension
} // namespace marmot
