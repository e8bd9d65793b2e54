#pragma once
// The request-field setters: a value present is stored under its field; they
// differ only in what an absent value (null) becomes.

#include <string>

namespace Json {
class Value;
}

class HTTPFields {
public:
    // Absent: the empty text.
    static void setObjectForField(Json::Value& parameters, const Json::Value* value, const std::string& field);
    // Absent: JSON null.
    static void setObjectForFKField(Json::Value& parameters, const Json::Value* value, const std::string& field);
    // Absent: the number 0.
    static void setObjectForTMField(Json::Value& parameters, const Json::Value* value, const std::string& field);
    // Absent: the field is left out.
    static void setObjectForOPField(Json::Value& parameters, const Json::Value* value, const std::string& field);

    // A text value (always present).
    static void setTextForField(Json::Value& parameters, const std::string& value, const std::string& field);
};
