#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMLayer;
class MMMenuItemImage;
namespace ui {
class RichText;
}
}  // namespace marmot
class CombineBuddaData;
class MMTableViewLayer;
class TuJianCell1;
class TuJianNormal;

// What a fusion recipe needs, as one text: the word "Need", the names of
// the non-"0" requirements joined by "、", then "TujianRongheTip3".
std::string tujianNeededCompanions(const std::string* requirements, int count);

// The fusion page of a collection entry (layout "TuJianWjRongHe",
// "showTujian" kind 39): the type's own recipe (owned, open level or the
// button to the fusion screen) and the recipes of "RongHe.dat" it takes
// part in (cell type 55). Leaving for the fusion screen records the type
// and index 3 in GameInfo, so the book reopens this page when the player
// comes back. Main thread only.
class TuJianWjRongHe : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    TuJianWjRongHe() = default;
    ~TuJianWjRongHe() override;
    static TuJianWjRongHe* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // False (after closing the page, with a log line) for a type without a template.
    bool loadNPC(std::string typeId);
    void onRonghe(marmot::MMObject* sender = nullptr);
    void close(marmot::MMObject* sender = nullptr);

    TuJianNormal* getFrame() const { return m_normalInfo; }
    MMTableViewLayer* getList() const { return m_tableLayer; }
    marmot::MMArray* getRecipes() const { return m_recipes; }
    marmot::MMMenuItemImage* getButton() const { return BtnRonghe; }
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;

private:
    marmot::MMLabelTTF* heroName = nullptr;
    marmot::MMLabelTTF* heroDesc = nullptr;
    TuJianNormal* m_normalInfo = nullptr;
    TuJianCell1* heroHead = nullptr;
    marmot::MMMenuItemImage* BtnRonghe = nullptr;
    marmot::MMLayer* tableViewParent = nullptr;
    marmot::MMLabelTTF* txtRonghe = nullptr;
    marmot::MMLabelTTF* txtLimite = nullptr;
    marmot::MMLabelTTF* noWay = nullptr;
    std::string m_typeId;
    marmot::MMArray* m_recipes = nullptr;      // retained
    MMTableViewLayer* m_tableLayer = nullptr;  // a child of tableViewParent
};

class TuJianWjRongHeLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjRongHeLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One recipe the page's companion takes part in (layout
// "TuJianWjRongHeCell"): the product's head and name, what it needs, and
// owned, open level or the button to the fusion screen for the product. The
// row keeps a rich text sized like its needs label; it is never filled nor
// shown. Main thread only.
class TuJianWjRongHeCell : public TableCell {
public:
    TuJianWjRongHeCell() = default;
    ~TuJianWjRongHeCell() override;
    static TuJianWjRongHeCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // A MMString: the product's type id.
    void setData(marmot::MMObject* element) override;
    // The requirements ("0" for an empty slot) into the needs label.
    void setLabelTTF(marmot::MMArray* requirements);
    void onRonghe(marmot::MMObject* sender);

    const std::string& getProductId() const { return m_productId; }
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;
    marmot::MMMenuItemImage* getButton() const { return m_pRonghe; }
    marmot::ui::RichText* getRichText() const { return m_richText; }

private:
    TuJianCell1* characterNode = nullptr;
    marmot::MMLabelTTF* m_name = nullptr;
    marmot::MMLabelTTF* m_limite = nullptr;
    marmot::MMLabelTTF* m_des = nullptr;
    marmot::MMMenuItemImage* m_pRonghe = nullptr;
    marmot::MMLabelTTF* m_go = nullptr;
    std::string m_productId;
    marmot::ui::RichText* m_richText = nullptr;  // retained
};

class TuJianWjRongHeCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianWjRongHeCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
