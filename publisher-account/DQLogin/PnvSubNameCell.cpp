/*
 * Draws a table row with a text on the left and a chevron on the right. The row is built once with
 * an empty label; setModel then fills it, and does so again when the table reuses the row for
 * another record.
 */
#include "publisher-account/DQLogin/PnvSubNameCell.h"

#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/DaloroUI/DQViewNode.h"

using namespace marmot;

const char* const PnvSubNameCell::kReuseIdentifier = "PnvSubNameCell";

PnvSubNameCell* PnvSubNameCell::create(const MMSize& size)
{
    auto* cell = new PnvSubNameCell();
    return DQAutoreleased(cell, cell->build(size));
}

bool PnvSubNameCell::build(const MMSize& size)
{
    if (!init()) return false;
    setContentSize(size);
    m_label = DQViewNode::makeLabel("", 17, mmc3(51, 51, 51));
    auto* chevron = MMDrawNode::create();
    if (!m_label || !chevron) return false;
    // Anchored at its left middle, so the text starts 15 points in whatever its length.
    m_label->setAnchorPoint(MMPoint(0, 0.5f));
    m_label->setPosition(MMPoint(DQViewNode::pt(15), size.height / 2));
    addChild(m_label);
    // A grey ">" at the right end of the row.
    const float x = size.width - DQViewNode::pt(20);
    const float y = size.height / 2;
    const float s = DQViewNode::pt(5);
    const mmColor4F grey = mmc4f(0.75f, 0.75f, 0.75f, 1);
    const float w = DQViewNode::pt(1.5f);
    // The two strokes meet at the tip, 15 points from the right edge; the arms begin 10 points
    // further left, 10 above and 10 below the middle.
    DQViewNode::stroke(chevron, MMPoint(x - s, y + 2 * s), MMPoint(x + s, y), w, grey);
    DQViewNode::stroke(chevron, MMPoint(x + s, y), MMPoint(x - s, y - 2 * s), w, grey);
    addChild(chevron);
    return true;
}

void PnvSubNameCell::setModel(const PnvSubNameModel& model)
{
    m_nickname = model.nickname();
    m_label->setString(m_nickname.c_str());
}
