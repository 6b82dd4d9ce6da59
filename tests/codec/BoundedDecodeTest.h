#pragma once

#include <QObject>
#include <QString>

// Photos that would need more memory than one file may use, or whose headers lie about their
// size: the first look at the header, the bound it is held to, and what each way of decoding
// makes of such files.
class BoundedDecodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void boundFollowsMachineMemory_data();
    void boundFollowsMachineMemory();
    void readsWhatTheHeaderDeclares_data();
    void readsWhatTheHeaderDeclares();
    void hostileHeaderGivesNoPicture_data();
    void hostileHeaderGivesNoPicture();
    void honestGridDecodes();
    void boundRefusesOnlyWholeDecodes();
    void cutJPEG_data();
    void cutJPEG();

private:
    QString m_folder;
};
