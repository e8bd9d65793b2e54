#ifndef CLASSES_UI_GAMELOGIN_LOGINFEATURE_H
#define CLASSES_UI_GAMELOGIN_LOGINFEATURE_H

// Start-up registration of the account and login feature: the account
// client's server-list request (ServerManager), the channel glue's role
// report (CharacterHooks), the login, hero-creation and download screens and
// the announcement popup (MainSceneHooks), and the server picker's rows.
// Runs once, before anything else of the game.
void registerLoginFeature();

#endif
