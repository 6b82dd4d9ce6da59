#pragma once

#include <QObject>

// Which tags a converted photo keeps, which it loses and which change, tag by tag.
class MetadataRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exifTags_data();
    void exifTags();
    void xmpProperties_data();
    void xmpProperties();
    void iptcDatasets_data();
    void iptcDatasets();
};
