#pragma once

class AppState;
class QQmlEngine;

// Makes the session and the window's helpers known to a QML engine before the window module is
// loaded. The session is shown to QML as the singleton `Session` of the module "Kestrava".
namespace WindowSetup {

void prepare(QQmlEngine &engine, AppState &session);

} // namespace WindowSetup
