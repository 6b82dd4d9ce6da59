/*
 * Declares the cases for reduced pictures; Qt Test finds them as private slots and pairs each
 * _data table with its namesake.
 */
#pragma once

#include <QObject>
#include <QString>

class SignaturePictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void shrinksWhileLoading_data();
    void shrinksWhileLoading();
    void standsUpByOrientation();
    void readsTheCamera();
    void refusesCutAndHostilePhotos_data();
    void refusesCutAndHostilePhotos();

private:
    QString m_folder;
};
