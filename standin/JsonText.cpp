#include "standin/JsonText.h"

#include <exception>
#include <memory>

#include <json/json.h>

namespace standin {

bool readJson(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const std::exception&) {
        // The reader throws past its nesting limit (arrays in arrays twenty
        // thousand deep): that text is no JSON the services read either.
        out = Json::Value();
        return false;
    }
}

}  // namespace standin
