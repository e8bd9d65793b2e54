/*
 * Writes one request field into a JSON object, each setter having its own rule for a null pointer.
 * A pointer to a JSON null counts as present, so that null is stored as it is.
 */
#include "publisher-account/NetWorkManager/HTTPFields.h"

#include <json/json.h>

void HTTPFields::setObjectForField(Json::Value& parameters, const Json::Value* value, const std::string& field)
{
    parameters[field] = value ? *value : Json::Value("");
}

void HTTPFields::setObjectForFKField(Json::Value& parameters, const Json::Value* value, const std::string& field)
{
    parameters[field] = value ? *value : Json::Value(Json::nullValue);
}

void HTTPFields::setObjectForTMField(Json::Value& parameters, const Json::Value* value, const std::string& field)
{
    parameters[field] = value ? *value : Json::Value(0);
}

void HTTPFields::setObjectForOPField(Json::Value& parameters, const Json::Value* value, const std::string& field)
{
    // Nothing is assigned for null, so a value already stored under the field stays.
    if (value) parameters[field] = *value;
}

void HTTPFields::setTextForField(Json::Value& parameters, const std::string& value, const std::string& field)
{
    const Json::Value text(value);
    setObjectForField(parameters, &text, field);
}
