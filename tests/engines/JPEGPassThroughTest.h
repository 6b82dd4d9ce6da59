/*
 * Declares a Qt Test class whose private slots the runner calls by name, with two _data slots
 * supplying rows and two strings kept between slots.
 */
#pragma once

#include <QObject>
#include <QString>

class JPEGPassThroughTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void estimatesTheEncodersQuality_data();
    void estimatesTheEncodersQuality();
    void everyCutOrFlippedByteIsSafe();
    void photoBecomesItsPage_data();
    void photoBecomesItsPage();
    void singlePhotoToPDFIsPlacedAsItIs();

private:
    QString m_folder;
    QString m_out;
};
