// Finds the transform from a reference image to the scan by matching their edges. A rough search over angles and
// vertical scales comes first; then a homography refines a colour reference, and finer searches refine a grey one.
#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "alignment/referencedata.h"
#include "alignment/trialsearch.h"
#include "diagnostics/algoresult.h"

class RefPatchAreaMask {
public:
    /// Aligns once. TM_MISMATCH says that the reference was not found; TEMPLATEMATCHING_PLURAL_FITTING_POS that a
    /// second position fits as well as the one taken.
    AlgoResult Exec(const cv::Mat& cisImage, const ChartPaper& cisPaperRect, const ReferenceData& reference);

    /// From reference pixels to CIS pixels.
    cv::Matx33d CalcTransMatrix() const;
    std::vector<RectPatch> TransformVecRect(std::vector<RectPatch> rects) const;
    void TransformPatchLists(PatchLists& lists) const;

    /// The searches for a grey reference always end somewhere, even on a blank sheet, and a pale chart would pass all
    /// other checks there. Never true for a colour reference.
    bool IsMatchByChance() const;

    /// The scan with nothing but the aligned areas on its paper, and white around the paper. Nothing before an
    /// alignment.
    std::optional<cv::Mat> GetMaskedCisImage() const;

private:
    /// How well the paper in the scan agrees in size with the reference.
    enum PaperStatus { EXT_PAPER_FAILURE = 0, EXT_PAPER_SUCCESS = 1, EXT_PAPER_PARTIAL = 2 };

    /// What a search for the scale or the angle works on.
    struct TMAlignParam {
        cv::Point cisOffset;     ///< From CIS pixels to those of cisImage at full size.
        cv::Point refOrigin;     ///< The reference's origin in refImage at full size.
        double scale = 1;        ///< Applies to both.
        RotationParam rotation;  ///< Already applied to refImage, or the middle of the angles to try.
        cv::Mat cisImage;
        cv::Mat refImage;
    };

    struct SizeMatch {
        double scale;
        cv::Point shift;  ///< The scaled template's left-top corner in TMAlignParam::cisImage.
    };

    // The pipeline: refpatchareamask.cpp
    void SetStatusOfChartPaperExtraction();
    bool SetRefChartImage(const cv::Mat& greyReference) const;
    void MakeCisEdgeImage();
    AlgoResult RefineGreyReference(const Quad& roughRect);
    void FollowMisprintedChart();
    AlgoResult RefineColourReference();
    void LogCorrections() const;
    cv::Size RefPaperSize() const { return CalcQuadSideLengths(refPaperRect_.paperRect); }

    // What the searches share: refpatchareamasksearch.cpp
    void AddMarginToCisAndRefImages();
    void DeleteMarginToCisAndRefImages();
    cv::Point CisPaperCorner() const { return cisPaperRect_.paperRect.lt; }
    std::optional<ScoreMap> MatchNearPaper(const SearchImage& image, const cv::Mat& templ,
                                           const cv::Point& guessedLeftTop) const;
    std::vector<Trial> MatchTrials(const cv::Mat& image, const std::vector<cv::Mat>& templates,
                                   const std::function<cv::Point(int)>& guessLeftTop) const;
    std::optional<SizeMatch> SizeAlignRefToCisByTM(const TMAlignParam& param, const cv::Rect& window,
                                                   const SearchGrid& scales) const;
    std::optional<RotationParam> SearchAngleByTM(const TMAlignParam& param) const;

    // roughalignment.cpp
    std::optional<Quad> DoRoughAlignmentRefToCISByTemplateMatching();
    std::optional<std::vector<Trial>> RunRoughTrials() const;
    Quad GetOriginalScaleFromReduced(const cv::Point& reducedShift, double roughAngle);

    // finealignment.cpp
    AlgoResult DoAlignmentRefToCisByTemplateMatching(const Quad& roughRect);
    double SearchScale(const TMAlignParam& param, const Quad& roughRect) const;
    AlgoResult SearchPosition(const cv::Rect& searchArea, const cv::Mat& templ, const RotationParam& rotation);

    cv::Mat cisImageOrg_;    ///< Shares the caller's pixels.
    cv::Mat cisImage_;       ///< The edges of the scan, without iSis bars and the paper's outline.
    cv::Mat refChartImage_;  ///< The edges of the reference.
    std::vector<RectPatch> vecRectPatch_;
    ChartPaper cisPaperRect_;
    ChartPaper refPaperRect_;
    TemplateChartType templateChartType_ = TemplateChartType::Colour;
    int addDotsCis_ = 0;  ///< The margin around cisImage_ while a search runs, in pixels.
    int addDotsRef_ = 0;  ///< Likewise around refChartImage_.
    PaperStatus nChartExtractedStatus_ = EXT_PAPER_FAILURE;
    double minPatchSize_ = 0;  ///< In pixels.

    // What the searches found, in the order in which they applied it to the reference.
    double correctScaleY_ = 1;
    double correctScale_ = 1;
    RotationParam correctChartRot_;
    cv::Point correctChartShift_;
    cv::Matx33d correctHomography_ = cv::Matx33d::eye();

    double edgeAgreement_ = 1;  ///< Of that result; rated only for a grey reference.
};

/// Degenerate geometry is what throws during an alignment, so EXCEPTION is reported as TM_MISMATCH.
AlgoResult SubstituteMismatchForException(AlgoResult result);
