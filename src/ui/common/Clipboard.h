#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The desktop clipboard for the window's copy buttons: what they copy replaces everything on it
// as plain text, so no earlier rich content lingers beside it.
class Clipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Clipboard(QObject *parent = nullptr);

    Q_INVOKABLE static void copy(const QString &text);
};
