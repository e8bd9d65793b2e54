#pragma once

#include "marmot/cocoa/MMObject.h"

// One message for the main thread: a received frame (named through the
// message-type table, body owned) or a bodiless connection event.
class Msg : public marmot::MMObject {
public:
    Msg();
    ~Msg() override;

    Msg(const Msg&) = delete;
    Msg& operator=(const Msg&) = delete;

    // A constant text of the program (table name or event name); not owned.
    const char* getName() const { return m_name; }
    void setName(const char* name) { m_name = name; }

    // The frame's type on the wire; -1 for an event.
    int getTypeId() const { return m_typeId; }
    void setTypeId(int typeId) { m_typeId = typeId; }

    const char* getBody() const { return m_body; }
    int getLength() const { return m_length; }
    // Takes over a buffer made with new[].
    void setBody(char* body, int length);

private:
    const char* m_name = nullptr;
    char* m_body = nullptr;
    int m_length = 0;
    int m_typeId = -1;
};
