#pragma once

#include "AppState.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "History.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "SettingsStore.h"
#include "SourceAccessStore.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QQmlEngine>

class QJSEngine;
class QQmlEngine;

// The session and its parts as the window's QML module knows them. They live in the session
// library, which knows nothing of QML, so they are declared here as foreign types: the module's
// type information then holds every property and method, and the QML tools check each read.

// `Session`: the session the window was prepared with (see WindowSetup::prepare).
struct SessionForeign
{
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(Session)
    QML_SINGLETON

public:
    static AppState *create(QQmlEngine *qml, QJSEngine *js);
};

// The parts, reached only through the session's properties.
struct ItemQueueForeign
{
    Q_GADGET
    QML_FOREIGN(ItemQueue)
    QML_NAMED_ELEMENT(ItemQueue)
    QML_UNCREATABLE("Owned by the session.")
};

struct TaskOptionsForeign
{
    Q_GADGET
    QML_FOREIGN(TaskOptions)
    QML_NAMED_ELEMENT(TaskOptions)
    QML_UNCREATABLE("Owned by the session.")
};

struct TaskRulesForeign
{
    Q_GADGET
    QML_FOREIGN(TaskRules)
    QML_NAMED_ELEMENT(TaskRules)
    QML_UNCREATABLE("Owned by the session.")
};

struct ConversionRunForeign
{
    Q_GADGET
    QML_FOREIGN(ConversionRun)
    QML_NAMED_ELEMENT(ConversionRun)
    QML_UNCREATABLE("Owned by the session.")
};

struct DuplicateCheckForeign
{
    Q_GADGET
    QML_FOREIGN(DuplicateCheck)
    QML_NAMED_ELEMENT(DuplicateCheck)
    QML_UNCREATABLE("Owned by the session.")
};

struct HistoryForeign
{
    Q_GADGET
    QML_FOREIGN(History)
    QML_NAMED_ELEMENT(History)
    QML_UNCREATABLE("Owned by the session.")
};

struct NoticesForeign
{
    Q_GADGET
    QML_FOREIGN(Notices)
    QML_NAMED_ELEMENT(Notices)
    QML_UNCREATABLE("Owned by the session.")
};

struct WindowStateForeign
{
    Q_GADGET
    QML_FOREIGN(WindowState)
    QML_NAMED_ELEMENT(WindowState)
    QML_UNCREATABLE("Owned by the session.")
};

struct SettingsStoreForeign
{
    Q_GADGET
    QML_FOREIGN(SettingsStore)
    QML_NAMED_ELEMENT(SettingsStore)
    QML_UNCREATABLE("Owned by the session.")
};

struct SourceAccessStoreForeign
{
    Q_GADGET
    QML_FOREIGN(SourceAccessStore)
    QML_NAMED_ELEMENT(SourceAccessStore)
    QML_UNCREATABLE("Owned by the session.")
};
