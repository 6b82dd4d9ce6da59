/*
 * Declares a Qt Test class whose private slots the test runner calls one after another. Most tests
 * come as a pair: the slot ending in _data fills a table, and the slot of the same name then runs
 * once for each row. Qt matches the two by name through the meta-object, so renaming one without
 * the other cuts the test off from its rows.
 */
#pragma once

#include <QObject>

// The argument lists and small rules of the ffmpeg engines, checked without running ffmpeg.
class FFmpegArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamCopyCompatibility_data();
    void streamCopyCompatibility();
    void streamCopyArguments_data();
    void streamCopyArguments();

    void sizeGoalRate_data();
    void sizeGoalRate();
    void sizeGoalMeasuresAudio_data();
    void sizeGoalMeasuresAudio();
    void measuredAudioIsTheEncodedAudio_data();
    void measuredAudioIsTheEncodedAudio();
    void sizeGoalLands_data();
    void sizeGoalLands();
    void sizeGoalCorrection_data();
    void sizeGoalCorrection();
    void sizeGoalKeepsTheBetterEncode_data();
    void sizeGoalKeepsTheBetterEncode();
    void videoEncodeArgs_data();
    void videoEncodeArgs();

    void videoAttempts_data();
    void videoAttempts();

    void photoEncodeArgs_data();
    void photoEncodeArgs();

    void progress_data();
    void progress();

    void subtitleCodecArgument_data();
    void subtitleCodecArgument();
    void subtitleCodecArguments_data();
    void subtitleCodecArguments();
    void sanitizedLanguage_data();
    void sanitizedLanguage();
    void sidecarFile_data();
    void sidecarFile();

    void attachCodecArguments_data();
    void attachCodecArguments();
    void attachCopyArguments_data();
    void attachCopyArguments();
    // Without a _data partner a slot runs just once, with its cases in its own body.
    void subtitleAttempts();
    void musicAttempts_data();
    void musicAttempts();
    void musicTags_data();
    void musicTags();

    void creationTime_data();
    void creationTime();
    void metadataArguments_data();
    void metadataArguments();
    void metadataArgumentsWhenTagsWereLeftOut();
    void locationTags_data();
    void locationTags();
};
