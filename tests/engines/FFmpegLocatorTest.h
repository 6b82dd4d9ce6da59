/*
 * Declares the Qt Test slots that check the tool search and the parsing of probe output.
 */
#pragma once

#include <QObject>

class FFmpegLocatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaultCandidatesFollowTheSandbox();
    void machineWithoutFFmpegYieldsNothing();
    void ffmpegWithoutFFprobeIsSkipped();
    void ffprobeComesFromTheHelperCandidates();
    void nativeBuildIsPreferred();
    void firstPairWhenNoneIsNative();
    void versionFallsBackToFFmpeg();
    void skippingTheVersionStartsNothing();
    void isNativeBinary_data();
    void isNativeBinary();

    void parse_data();
    void parse();

private:
    /* Set once by initTestCase; tests append subfolder names to it, so one test's tools stay apart
       from another's. */
    QString m_folder;
};
