// The drawn sub-account chooser: a grey screen with the main account's name,
// the list of sub-accounts, the add button and the log-out control.

#include <algorithm>

#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DQLogin/PnvSubNameCell.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

const mmColor3B kTextColor = {51, 51, 51};
// These lengths are in points. From the top come the title bar, the name row, the list, and a
// bottom strip of 76 that holds the add button: 16 above it, 44 for the button, 16 below.
const float kSide = 15;
const float kTopBar = 64;
const float kNameRow = 50;
const float kBottom = 76;

// Draws one PnvSubNameVC and serves as data source and delegate of its table. Rows are read
// straight from the chooser's list, and taps go back to it. build lays out the fixed parts; the
// account name, changed rows and the busy ring appear through sync.
class ChooserNode : public DQViewNode, public MMTableViewDataSource, public MMTableViewDelegate {
public:
    static ChooserNode* create(PnvSubNameVC* chooser)
    {
        auto* node = new ChooserNode(chooser);
        return DQAutoreleased(node, node->build());
    }

    ~ChooserNode() override
    {
        // The table holds plain pointers to this node, so they are cleared before the node goes.
        // m_table is null when build failed before creating it.
        if (m_table) {
            m_table->setDataSource(nullptr);
            m_table->setDelegate(nullptr);
        }
        m_chooser->release();
    }

    void sync() override
    {
        if (m_chooser->nameL() != m_shownName) {
            m_shownName = m_chooser->nameL();
            m_name->setString(("当前账号：" + m_shownName).c_str());
        }
        // Reloads only when a shown row differs, so an unchanged list is not rebuilt at each sync.
        // The snapshot serves for comparison alone; cells and taps use the chooser's own list.
        if (!sameRows()) {
            m_shownRows.clear();
            for (const PnvSubNameModel& model : m_chooser->dataSource()) {
                m_shownRows.push_back(model.nickname() + "\n" + model.username());
            }
            m_table->reloadData();
        }
        m_busy->setVisible(m_chooser->isHudShown());
        // m_busyDp doubles as the mark that the ring is up: it is built once when the flag rises,
        // and removed and forgotten when the flag falls, so the next request builds a new one.
        if (m_chooser->isHudShown() && !m_busyDp) {
            m_busyDp = DQProgressDP::create(MMRect(0, 0, 144, 85));
            m_busyDp->show();
            DQViewNode* ring = m_busyDp->createView();
            if (ring) {
                ring->setPosition(MMPoint((getContentSize().width - ring->getContentSize().width) / 2,
                                          (getContentSize().height - ring->getContentSize().height) / 2));
                m_busy->addChild(ring);
            }
        } else if (!m_chooser->isHudShown() && m_busyDp) {
            m_busy->removeAllChildrenWithCleanup(true);
            m_busyDp = nullptr;
        }
    }

    // The table has its own touch switch, so it is set along with the node's.
    void setInteractive(bool interactive) override
    {
        m_table->setTouchEnabled(interactive);
        DQViewNode::setInteractive(interactive);
    }

    // The list.
    MMSize cellSizeForTable(MMTableView*) override { return MMSize(m_table->getViewSize().width, pt(PnvSubNameVC::kRowHeight)); }
    unsigned int numberOfCellsInTableView(MMTableView*) override
    {
        return static_cast<unsigned int>(m_chooser->dataSource().size());
    }
    MMTableViewCell* tableCellAtIndex(MMTableView* table, unsigned int idx) override
    {
        // A row scrolled out of view is reused when there is one; the cast also yields null when
        // the queue is empty, and then a new cell is made. setModel replaces the old text of a
        // reused cell.
        auto* cell = dynamic_cast<PnvSubNameCell*>(table->dequeueCell());
        if (!cell) cell = PnvSubNameCell::create(cellSizeForTable(table));
        if (cell && idx < m_chooser->dataSource().size()) cell->setModel(m_chooser->dataSource()[idx]);
        return cell;
    }
    void tableCellTouched(MMTableView*, MMTableViewCell* cell) override
    {
        // The index is passed on unchecked because the chooser ignores rows past the end of its
        // list.
        m_chooser->tableViewDidSelectRow(cell->getIdx());
    }
    void scrollViewDidScroll(MMScrollView*) override {}
    void scrollViewDidZoom(MMScrollView*) override {}

private:
    explicit ChooserNode(PnvSubNameVC* chooser) : m_chooser(chooser) { m_chooser->retain(); }

    // Compares nickname and user name, joined by a line break so that "ab" with "c" differs from
    // "a" with "bc". A change in sign or login time alone needs no reload, since the cell does not
    // show it and a tap reads the current record.
    bool sameRows() const
    {
        const std::vector<PnvSubNameModel>& rows = m_chooser->dataSource();
        if (rows.size() != m_shownRows.size()) return false;
        for (size_t i = 0; i < rows.size(); i++) {
            if (m_shownRows[i] != rows[i].nickname() + "\n" + rows[i].username()) return false;
        }
        return true;
    }

    bool build()
    {
        if (!init()) return false;
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        setContentSize(screen);
        // The layout is worked out in points and turned back into design units by pt.
        const float heightPoints = screen.height / pointScale();
        const float widthPoints = screen.width / pointScale();
        DQBoxNode* background = DQBoxNode::create(screen, m_chooser->backgroundColor());
        MMLabelTTF* title = makeLabel("选择小号", 19, kTextColor, true);
        m_name = makeLabel("", 16, kTextColor);
        // The size is only a start; placeFrame below sets the real one.
        DQBoxNode* listBox = DQBoxNode::create(MMSize(1, 1), mmc4f(1, 1, 1, 1));
        // On a screen 667 points high the list gets 667 - 64 - 50 - 76 = 477. It runs from 114 to
        // 591 below the top, and the add button follows from 607 to 651.
        const float listHeight = heightPoints - kTopBar - kNameRow - kBottom;
        m_table = MMTableView::create(this, MMSize(pt(widthPoints - 2 * kSide), pt(listHeight)));
        DQButtonNode::Style addStyle;
        addStyle.fill = kDQOrange;
        addStyle.cornerPoints = 3;
        addStyle.fontPoints = 18;
        DQButtonNode* add = DQButtonNode::create(&m_chooser->addBtn(), widthPoints - 2 * kSide, 44, addStyle,
                                                 [this] { m_chooser->addSubName(); });
        DQButtonNode::Style linkStyle;
        linkStyle.titleColor = kDQOrangeText;
        linkStyle.fontPoints = 16;
        m_loginOutModel.setTitle("注销");
        DQButtonNode* loginOut =
            DQButtonNode::create(&m_loginOutModel, 60, 32, linkStyle, [this] { m_chooser->loginOut(); });
        m_busy = DQBoxNode::create(screen, mmc4f(0, 0, 0, 0.2f));
        // Nothing has been added yet, so a missing part ends the build before any of them is used.
        if (!background || !title || !m_name || !listBox || !m_table || !add || !loginOut || !m_busy) return false;

        addChild(background);
        title->setPosition(MMPoint(screen.width / 2, pt(heightPoints - 40)));
        addChild(title);
        placeFrame(loginOut, heightPoints, widthPoints - 70, 24, 60, 32);
        addChild(loginOut);
        m_name->setAnchorPoint(MMPoint(0, 0.5f));
        // The name is centred in its row, 64 + 25 = 89 points below the top.
        m_name->setPosition(MMPoint(pt(kSide), pt(heightPoints - kTopBar - kNameRow / 2)));
        addChild(m_name);

        placeFrame(listBox, heightPoints, kSide, kTopBar + kNameRow, widthPoints - 2 * kSide, listHeight);
        listBox->setLayerCornerRadius(pt(5));
        addChild(listBox);
        m_table->setDirection(kMMScrollViewDirectionVertical);
        m_table->setVerticalFillOrder(kMMTableViewFillTopDown);
        m_table->setDelegate(this);
        m_table->setTouchPriority(kDQControlTouchPriority);
        m_table->setPosition(MMPoint(0, 0));
        listBox->content()->addChild(m_table);

        placeFrame(add, heightPoints, kSide, heightPoints - kBottom + 16, widthPoints - 2 * kSide, 44);
        addChild(add);
        m_busy->setVisible(false);
        // The higher order draws the dimming over the other parts, which are added with the
        // default order.
        addChild(m_busy, 5);
        m_table->reloadData();
        return true;
    }

    PnvSubNameVC* m_chooser;
    MMLabelTTF* m_name = nullptr;
    std::string m_shownName;
    MMTableView* m_table = nullptr;
    // The rows as of the last reload in sync, each "nickname, line break, user name"; empty after
    // build.
    std::vector<std::string> m_shownRows;
    // The node owns this title model, while the add button's model belongs to the chooser, which
    // hides it when the list is full.
    DQButton m_loginOutModel;
    DQBoxNode* m_busy = nullptr;
    DQProgressDP* m_busyDp = nullptr;
};

} // namespace

DQViewNode* PnvSubNameVC::createView()
{
    return ChooserNode::create(this);
}
