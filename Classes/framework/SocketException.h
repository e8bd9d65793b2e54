#pragma once

#include <string>

// A failure of a socket or of host-name resolution: a fixed code and a fixed
// English text ending in a line feed. The game connection turns these into
// "reconnect", "netError" and a diagnostics record.
class SocketException {
public:
    enum ErrorCodes {
        errBadHostName = 0,
        errNoIPAddress = 1,
        errDNSError = 2,
        errNoProtocolSupport = 3,
        errKernelMemory = 4,
        errCannotConvertToIPv4 = 5,
        errNoDescriptors = 6,
        errPermissionDenied = 7,
        errMemory = 8,
        errInvalidProtocol = 9,
        errBadDescriptor = 10,
        errIllegalPointer = 11,
        errAlreadyConnected = 12,
        errConnectionRefused = 13,
        errConnectTimeOut = 14,
        errNetUnreachable = 15,
        errHostUnreachable = 16,
        errAddrInUse = 17,
        errInProgress = 18,
        errAlreadyConnecting = 19,
        errIncorrectAddrFamily = 20,
        errBrdCastNotEnabled = 21,
        errAlreadyBound = 22,
        errAddressProtected = 23,
        errCantListen = 24,
        errNotStreamSock = 25,
        errNoPendingConnections = 26,
        errFirewall = 27,
        errNotConnected = 28,
        errWouldBlock = 29,
        errInterrupted = 30,
        errInvalidArgument = 31,
        errMessageSizeTooBig = 32,
        errNotBound = 33,
        errOptionNotSupported = 34,
        errUnknown = 35
    };

    // `number` is the system (or resolver) error number; only code 35 shows it.
    explicit SocketException(ErrorCodes code, int number = 0);

    ErrorCodes code() const { return m_code; }
    int errorNumber() const { return m_number; }

    // The fixed text of the code; null for a code outside the table.
    operator char const*() const { return m_hasText ? m_text.c_str() : nullptr; }

    void SetString(const char* text);

private:
    ErrorCodes m_code;
    int m_number;
    bool m_hasText = false;
    std::string m_text;
};
