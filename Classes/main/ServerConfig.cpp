/*
 * Hands out server records already autoreleased, so a caller that keeps one must retain it.
 */
#include "Classes/main/ServerConfig.h"

ServerConfig* ServerConfig::create()
{
    auto* config = new ServerConfig();
    config->autorelease();
    return config;
}
