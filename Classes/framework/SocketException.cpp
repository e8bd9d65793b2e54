/*
 * Gives each socket failure its fixed text when the exception is constructed. Known codes index a
 * table; errUnknown has its text built from the error number instead. The text is kept in the
 * object, so the pointer its conversion returns is good only while the exception lives and its
 * text is not replaced.
 */
#include "Classes/framework/SocketException.h"

#include <cstdio>

namespace {

// Indexed by ErrorCodes, 0 to 34 in the same order: entry 28 is the text of errNotConnected. A new
// code needs its text at the same position, and errUnknown must stay one past the last entry.
const char* const kTexts[] = {
    "Specified Host Name is Invalid\n",
    "No IP Address for this host\n",
    "DNS Error - Try again later\n",
    "Protocol Type not Supported\n",
    "Out of Kernel Memory\n",
    "IP Address is not an IPv4-mapped IPv6 address, cannot convert it to an IPv4 address\n",
    "No Descriptors left for Socket\n",
    "Permission to create Socket denied\n",
    "Out of Memory Error\n",
    "Protocol unknown or not available\n",
    "Bad Socket Descriptor\n",
    "Pointer is outside the user's address space\n",
    "The socket is already connected\n",
    "Server refused the Connection\n",
    "Timeout while attempting connection\n",
    "The Network is unreachable\n",
    "The specified IP Host is unreachable\n",
    "The provided Address is already in use\n",
    "Socket is Non-Blocking, operation currently in progress\n",
    "Socket is Non-Blocking, previous connect still in progress\n",
    "Incorrect Address Family\n",
    "Broadcast flag was not enabled\n",
    "The socket is already bound to an address\n",
    "Permission to Access the specified Port Number is denied\n",
    "Listen Operation not Supported on this Socket\n",
    "Cannot Accept Connection - not a TCP Socket\n",
    "Socket is Non-Blocking, no pending connections\n",
    "Firewall rules forbid connection\n",
    "Illegal operation on an unconnected Socket\n",
    "Socket is Non-Blocking, requested operation would block\n",
    "The send/receive was interrupted by a signal\n",
    "An invalid argument was presented\n",
    "Message too Big for atomic transmission\n",
    "Local Socket is not bound to an address/port number\n",
    "This options is unsupported at the specified Code Level\n",
};

}  // namespace

SocketException::SocketException(ErrorCodes code, int number) : m_code(code), m_number(number)
{
    if (code == errUnknown) {
        if (number == 0) {
            SetString("An unknown error occured\n");
        } else {
            char buffer[80];
            // Number 104 gives "errno = 0x00000068", and a negative resolver code such as -2 gives
            // 0xfffffffe. The longest result is 46 characters, well within the buffer.
            std::snprintf(buffer, sizeof buffer, "An unknown error occured (errno = %#.8x)\n",
                          static_cast<unsigned>(number));
            SetString(buffer);
        }
    } else if (code >= 0 && code < errUnknown) {
        // A code outside the table skips both branches and stays without text, so the conversion
        // gives null.
        SetString(kTexts[code]);
    }
}

void SocketException::SetString(const char* text)
{
    // Remembers null apart from an empty text, which a std::string alone could not do.
    m_hasText = text != nullptr;
    m_text = text ? text : "";
}
