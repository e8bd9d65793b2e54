#pragma once
// What the tree builder asks of a per-kind widget reader: set one widget's
// properties from its options, a JSON object or a node of the binary container.

#include "rapidjson/fwd.h"

namespace marmot {
namespace ui {
class Widget;
}
namespace extension {

class MarmotLoader;
struct stExpMarmotNode;

class WidgetReaderProtocol {
public:
    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) = 0;
    // `options` may be null (a widget node without options): nothing but the defaults apply.
    virtual void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) = 0;

protected:
    // Readers are shared singletons, never deleted through this interface.
    ~WidgetReaderProtocol() = default;
};

}  // namespace extension
}  // namespace marmot
