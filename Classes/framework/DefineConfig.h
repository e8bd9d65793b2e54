#ifndef CLASSES_FRAMEWORK_DEFINECONFIG_H
#define CLASSES_FRAMEWORK_DEFINECONFIG_H

#include <string>

// Values several subsystems build from the configuration keys.
std::string _getConfig(const std::string& key);
std::string _getNetAddress();
std::string _getDownloadUrl();
std::string _getDeAddress(const std::string& text);
std::string _getMirvoID();
std::string _getMirvoAdtrakingID();
std::string _getAppleID();
std::string _getHttpUrlKey(int kind);
// Debug hook for transport and account traffic; it keeps nothing, since the
// texts it is given carry passwords.
void addDebugLog(const std::string& text);

#endif
