// Whether what the alignment found in the scan is really the chart of the reference.
#pragma once

#include <opencv2/core.hpp>
#include <span>

#include "alignment/transforms.h"
#include "diagnostics/algoresult.h"
#include "diagnostics/confidenceflags.h"

/// Compares the average patch sizes, list by list. A difference gives the size flag; a reference without a patch size
/// gives the distortion flag.
ConfidenceFlags CheckPatchSizes(const PatchLists& alignedLists, const PatchLists& referenceLists);

/// TM_DISTORTION when an area is mirrored or its opposite sides differ by a fifth, else SUCCESS.
AlgoResult CheckVecTransImageRect(std::span<const RectPatch> rects);

/// TM_DENSITY_MISMATCH when a patch is far lighter or darker in the scan than in the reference, else SUCCESS.
AlgoResult CheckDensityOfPatchPos(const cv::Mat& cis, const cv::Mat& reference, const PatchLists& alignedLists,
                                  const PatchLists& referenceLists);
