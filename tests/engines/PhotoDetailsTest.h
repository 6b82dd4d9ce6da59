#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// A converted photo is still the same photo: every way a photo is written anew keeps what it
// says about itself, stands upright in strict readers, and holds no place when places must go.
class PhotoDetailsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void conversionKeepsTheDetails_data();
    void conversionKeepsTheDetails();
    void removedLocationLeavesNoPlace_data();
    void removedLocationLeavesNoPlace();
    void losslessCropRewritesOnlyItsMetadata_data();
    void losslessCropRewritesOnlyItsMetadata();
    void placedPDFPageKeepsItsOwnSegments_data();
    void placedPDFPageKeepsItsOwnSegments();
    void imagesToPDFCarriesEachPhotosDetails();
    void typesWithoutRoomHoldNoDetails_data();
    void typesWithoutRoomHoldNoDetails();

private:
    void addConversionRows();

    QString m_sources;
    QString m_out;
    QMap<QString, QString> m_photos;
};
