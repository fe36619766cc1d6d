// Reads the best position of a template from its score map. No map is empty.
#pragma once

#include <opencv2/core.hpp>

#include "alignment/templatematching.h"

struct Peak {
    double score = 0;
    cv::Point location;
};

/// The highest score that stands above eight neighbours, none of them 0; every higher one is set to 0. Without such a
/// peak, the map's maximum.
Peak FindMaxLocSubPixel(ScoreMap& scores);

/// Whether every score farther than `radius` from the maximum stays below `ratio` times the maximum.
bool IsSinglePeak(const ScoreMap& scores, double radius, double ratio);

/// Favours the positions within half of `radiusBase` around `guessedLeftTop`, that one itself by the factor `peakGain`.
/// A guess outside the map changes nothing.
void WeightedToTMResult(ScoreMap& scores, float peakGain, double radiusBase, const cv::Point& guessedLeftTop);

/// Logs the range of the scores and saves them as a debug image.
void SaveMatchTemplateResultImage(const ScoreMap& scores, const char* name);
