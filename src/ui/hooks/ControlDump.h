#pragma once

#include <QString>

// A debug switch for the real-input walk-through: with KESTRAVA_DUMP_CONTROLS=<file> set, the
// application keeps <file> up to date with what a person sees in its windows, one element a
// line: the accessible role and name of every visible element that has a name, where it lies on
// the screen, and whether it is enabled, focused or checked. The walk-through reads it to know
// where to click, as a person reads the screen; the clicks themselves are real input events.
// Nothing happens unless the variable is set.
namespace ControlDump {

// Starts keeping the file (a no-op when the variable is not set).
void startIfRequested();
// The lines the file would hold now.
QString describeWindows();

} // namespace ControlDump
