#pragma once

class AppDelegate;
class AppState;
class QQmlEngine;

// Makes the session and the window's helpers known to a QML engine before the window module is
// loaded. The session is shown to QML as the singleton `Session` of the module "Kestrava", the
// application delegate as `AppDelegate`. Also installs, for the engine's lifetime, the
// application-wide watchers the window relies on: every mouse press is reported to the session
// (it may dismiss the toast), and a press outside a text field being edited ends the editing.
namespace WindowSetup {

void prepare(QQmlEngine &engine, AppState &session, AppDelegate &delegate);

} // namespace WindowSetup
