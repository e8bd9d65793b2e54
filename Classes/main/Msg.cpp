/*
 * Frees the body with delete[] when it is replaced or destroyed.
 */
#include "Classes/main/Msg.h"

Msg::Msg() = default;

Msg::~Msg()
{
    delete[] m_body;
}

void Msg::setBody(char* body, int length)
{
    delete[] m_body;
    m_body = body;
    m_length = body ? length : 0;
}
