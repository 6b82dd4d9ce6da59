#pragma once

class AppDelegate;
class AppState;
class QObject;
class QQmlEngine;

// Makes the session and the window's helpers known to a QML engine before the window module is
// loaded. The session is shown to QML as the singleton `Session` of the module "Kestrava", the
// application delegate as `AppDelegate`, and the assistant service (an MCPService, which sits
// above this module) as `Assistant`, whose properties the settings window reads by name; without
// one, only views that never touch `Assistant` may be loaded. Also installs, for the engine's lifetime, the
// application-wide watchers the window relies on: every mouse press is reported to the session
// (it may dismiss the toast), and a press outside a text field being edited ends the editing.
namespace WindowSetup {

void prepare(QQmlEngine &engine, AppState &session, AppDelegate &delegate, QObject *assistant = nullptr);

} // namespace WindowSetup
