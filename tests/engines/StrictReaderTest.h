#pragma once

#include <QObject>
#include <QTemporaryDir>

// Every kind of file the engines write, opened by strict readers the application does not use
// itself (libpng, libjpeg, MuPDF, Pillow, a full ffmpeg decode, …). Our own libraries are
// lenient: a file only they can open is not a file people can use.
class StrictReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void photoOutputsOpenEverywhere_data();
    void photoOutputsOpenEverywhere();
    void videoAndMusicOutputsDecodeFully_data();
    void videoAndMusicOutputsDecodeFully();
    void pdfOutputsOpenEverywhere();

private:
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_directory;
};
