#pragma once

class AppState;
class QQmlApplicationEngine;

// Environment switches that put a freshly started window into one state without a person at the
// controls, for the screenshot and benchmark scripts. Each does nothing unless it is set:
//   KESTRAVA_OPEN_TASK=<task>          opens that task (raw value, e.g. "convert") once the files
//                                      given by KESTRAVA_OPEN_PATHS have been read
//   KESTRAVA_ATTACH_SUBTITLE=<file>    attaches that subtitle to the first video, after the task
//                                      "addSubtitle" is open
//   KESTRAVA_START_RUN=1               presses Convert once the task is open
//   KESTRAVA_SHOW_SETTINGS=1           opens the settings on the General page ("connection"
//                                      instead of 1 opens them on the AI connection page)
//   KESTRAVA_FIRST_FRAME=1             prints "first-frame <ms>" (CLOCK_MONOTONIC milliseconds)
//                                      when the main window has shown its first frame, then quits
//   KESTRAVA_DUMP_CONTROLS=<file>      keeps <file> listing the visible named controls and where
//                                      they are on screen (ControlDump), for the walk-through
// (KESTRAVA_TRANSLATION_FILE=<file.qm>, read by main before any window exists, loads that
// translation in place of the desktop's language, for the check that every text is translated.)
namespace StartupHooks {

// Call once after the main window is loaded and the start paths were handed to the session.
void apply(AppState &session, QQmlApplicationEngine &engine);

} // namespace StartupHooks
