// Places a picture of a chart on the scan in gCisImage and carries the chart's patches over. This reads the charts that
// the automatic recognition cannot.
#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "alignment/referencedata.h"
#include "alignment/refpatchareamask.h"
#include "diagnostics/algoresult.h"
#include "diagnostics/confidenceflags.h"

/// Serves one alignment: Initialize, one of the two image setters, Execution, and then the results. No operation
/// throws. The image library's log is entered for as long as the object lives.
class RefCisImageProcess {
public:
    RefCisImageProcess();
    RefCisImageProcess(const RefCisImageProcess&) = delete;
    RefCisImageProcess& operator=(const RefCisImageProcess&) = delete;
    ~RefCisImageProcess();

    /// Takes the scan, and the patches and areas of the reference in its own pixels. The paper is the whole reference
    /// image: its origin is (0, 0) and its size the image's. False when there is no scan.
    bool Initialize(const PatchLists& patchLists, const std::vector<RectPatch>& rectPatches,
                    const cv::Point& paperOrigin, const cv::Size& paperSize, double scaleFactor = AUTO_SCALING);

    /// The same, with the bounding box of each list for its area.
    bool Initialize(const PatchLists& patchLists, const cv::Point& paperOrigin, const cv::Size& paperSize,
                    double scaleFactor = AUTO_SCALING);

    /// Both copy an image of 300 dpi whose rows are not padded: one byte a pixel, or three.
    bool SetRefChartGrayImage(const uint8_t* buffer, uint32_t width, uint32_t height);
    bool SetRefChartColorImage(const uint8_t* buffer, uint32_t width, uint32_t height);

    /// Aligns, and adds the template warnings to `*pConfidence` unless that is null. TM_SIZE_MISMATCH and
    /// TM_DENSITY_MISMATCH come with aligned lists, like SUCCESS; TM_DISTORTION also stands for a chart that was not
    /// found. With the `recogMode` RECOG_COMBINE a chart of one area may lie upside down.
    /// Streaks are repaired in the pixels of gCisImage.
    AlgoResult Execution(ConfidenceFlags* pConfidence, uint32_t recogMode);

    /// One list for each area of the reference, in CIS pixels; empty until an alignment succeeds.
    const PatchLists& AlignedPatchLists() const { return alignedPatchLists_; }

    /// 180 when the patches agree with the reference only upside down, else 0. The lists are not turned.
    int RotatedDeg() const { return rotatedDeg_; }

    /// Sets `out` to a CV_8UC1 copy of the scan that shows only the aligned areas, outlined. FAILURE before an
    /// alignment.
    AlgoResult GetMaskedCisImage(cv::Mat& out);

private:
    AlgoResult Align();
    bool ModifyLineNoiseOfCis();
    void CalcCisPaperRect();
    AlgoResult CalcAlignedVecRefPatchListsToCis();
    void CheckAlignment();
    bool HasMatchingDensities() const;
    void TurnReferenceUpsideDown();
    void SaveOverlay() const;
    std::vector<RectPatch> GetAlignedVecRectPatchToCis() const;

    ReferenceData referenceData_;
    cv::Mat cisImage_;  ///< Shares the pixels of gCisImage until it is masked.
    ChartPaper cisPaperRect_;
    RefPatchAreaMask imageProcessor_;
    PatchLists alignedPatchLists_;
    ConfidenceFlags confidenceFlags_ = 0;
    uint32_t recogMode_ = RECOG_AUTO;
    int rotatedDeg_ = 0;
};

/// Null when there is no memory for it.
std::unique_ptr<RefCisImageProcess> CreateRefCisImageProcess();
