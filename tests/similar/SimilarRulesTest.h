#pragma once

#include <QObject>

// The pure pieces: the hash's turned and mirrored forms, the keep rules and the star grouping.
class SimilarRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formsAreTheHashesOfTheTurnedPicture_data();
    void formsAreTheHashesOfTheTurnedPicture();
    void inverseUndoesEveryForm();
    void flatGridsScoreLowQuality();
    void signatureSurvivesTheCache();
    void exifTimesReadAsMilliseconds_data();
    void exifTimesReadAsMilliseconds();
    void keepRuleOrder_data();
    void keepRuleOrder();
    void namesThatLookLikeCopies_data();
    void namesThatLookLikeCopies();
    void keepingAnotherPhotoSwapsRoles();
    void groupsAreStarsWithoutChains();
    void burstsFormSeriesNeverMarked();
};
