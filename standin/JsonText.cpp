#include "standin/JsonText.h"

#include <memory>

#include <json/json.h>

namespace standin {

bool readJson(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

}  // namespace standin
