#pragma once

#include "KeepRule.h"
#include "PairCheck.h"
#include "PhotoSignature.h"
#include "SimilarScan.h"

#include <memory>
#include <vector>

// Turns confirmed pairs into groups. Photos are taken in the order of the keep rule, best first;
// each photo not yet in a group gathers the photos it matched itself that are not in one either,
// so every member matches its group's kept photo and no chain ever joins photos that do not.
// Copies come first; burst pairs then form series groups among the photos left.
namespace SimilarGrouping {

struct Photo
{
    KeepRule::Facts facts;
    // Shared with the check that read it, so that a large library holds each signature once.
    std::shared_ptr<const PhotoSignature> signature;
};

// A confirmed pair between photos `first` and `second` (indices), seen from `first`.
struct Edge
{
    int first = 0;
    int second = 0;
    PairCheck::Verdict verdict;
    bool series = false;
};

// The badge of `member` against `kept`, where `member` shows `verdict.form` of `kept`.
SimilarMatch matchOf(const PhotoSignature &kept, const PhotoSignature &member,
                     const PairCheck::Verdict &verdict);

std::vector<SimilarGroup> group(const std::vector<Photo> &photos, const std::vector<Edge> &edges);

} // namespace SimilarGrouping
