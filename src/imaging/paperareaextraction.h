// Finds the sheet of paper in a scan: its four edges as straight lines, and the corners where they meet. The paper is
// darker than the backing, so each edge is the first sharp fall in brightness seen from the image's border; only a
// paper that no fall shows is sought by its rises, as one brighter than the backing.
#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "diagnostics/algoresult.h"
#include "geometry/quad.h"
#include "imaging/fallingedgescanner.h"
#include "imaging/linefitter.h"
#include "imaging/vlinenoise.h"

class PaperAreaExtraction {
public:
    /// Finds the paper in a CV_8UC1 image, and repairs in place the streaks that show inside its top and bottom edges.
    /// An edge that is not found, or is tilted by more than gl_nAnglePaper, is taken to lie on the image's border; but
    /// a side that is not found between a top and a bottom edge that were, and whose ends lie well inside the image,
    /// joins those ends. Where the edges found are not supported, they are sought again by the faintest fall that the
    /// backing's noise allows, and then by as faint a rise: first through the faint slit, then through the wide one.
    /// Returns SUCCESS or PAPERLINE_IS_INVALID. No streak is sought inside an edge that is not seen across the paper:
    /// it may be the top of a caption or a chart, and the steps of their print just inside it would pass for streaks.
    AlgoResult Exec(const cv::Mat& grey);

    /// The paper's corners after a successful Exec, else all zero.
    const Quad& CisPaperRect() const { return cisPaperRect_; }

    /// Whether each edge that Exec found, rather than took on the border, is seen by enough of the lines sampled along
    /// it: by the first fall from the border in three quarters of the columns across the top and bottom edges, and by
    /// the points of its line in half of the rows along a side. A side that joins the ends of the top and bottom edges
    /// rests on those, so each of them must then also be found in three quarters of the columns between the corners; so
    /// must they where the faint steps show no side, and the border is taken for it.
    /// And at least one of the top and bottom edges must be found, since a scan starts and ends on the backing. Where
    /// this does not hold, the paper cannot be told from the backing.
    bool AreEdgesSupported() const { return areEdgesSupported_; }

    /// Whether the tilt of the top edge is the paper's: false where no side is seen and the top edge was found in
    /// fewer than three quarters of the columns between the corners, as a caption's few columns are.
    bool IsTopEdgeSeenAcross() const { return IsSeenAcross(End::Top); }

    /// Paints everything beyond the four edges white, in the image given to Exec or in a copy of it.
    void FillOutsidePaper(cv::Mat& image) const;

private:
    enum class End { Top, Bottom };
    enum class Side { Left, Right };

    /// The top or the bottom edge: y by x, with the outermost points found on it.
    struct EndEdge {
        FittedLine line;
        cv::Point2d left = InvalidPoint();
        cv::Point2d right = InvalidPoint();
        unsigned pointCount = 0;  ///< Found on it, each in a sampled column; none on an edge taken on the border.

        cv::Point2d& Outermost(Side side) { return side == Side::Left ? left : right; }
    };

    /// The points of the diagnostic image, in the order in which they are drawn.
    enum PointSet { kEndCandidates, kEndPoints, kSideCandidates, kSidePoints, kPointSetCount };

    static const char* Name(End end) { return end == End::Top ? "Top" : "Bottom"; }
    static const char* Name(Side side) { return side == Side::Left ? "Left" : "Right"; }

    // The corners: paperareaextraction.cpp
    void ChooseSlit();
    AlgoResult CalcCisPaperRect();
    void FindEdges();
    void FindEdgesAfresh();
    void FindEndEdges();
    bool TakeFainterSteps(const StepRule& fainter);
    EndEdge EdgeOnBorder(End end, double slope) const;
    void CorrectPaperVLineNoise();
    NoiseRanges DetectVLineNoiseRanges(End end) const;

    // The edges: paperedgesearch.cpp
    std::optional<EndEdge> FindPaperEdgeTB2(End end);
    std::optional<EndEdge> TraceEndEdge(End end);
    void JudgeEndsUnderSides();
    bool IsSeenBetweenCorners(End end) const;
    bool IsSeenAcross(End end) const;
    std::optional<FittedLine> FindPaperEdgeLR(Side side);
    std::optional<FittedLine> TraceSideEdge(Side side);
    void SquareCorners(Side side);

    // Diagnostics: paperareaextractionlog.cpp
    void NotePoints(PointSet set, const char* edgeName, std::span<const LineFitter::Point> points);
    void SavePaperEdgesImage() const;

    cv::Mat image_;                       ///< Shares the caller's pixels.
    std::vector<StepRule> fainterRules_;  ///< Through the faint slit, then the wide one, for the backing's noise.
    StepRule rule_;                       ///< For the noise of the backing, and the paper's brightness.
    Bounds cisRect_;
    Quad cisPaperRect_;
    EndEdge topEdge_;
    EndEdge bottomEdge_;
    FittedLine leftEdge_;  ///< x by y, as is the right one.
    FittedLine rightEdge_;
    bool areEdgesSupported_ = true;
    bool areEndsFound_ = false;    ///< Both the top and the bottom edge were found, rather than taken on the border.
    bool isSideOnBorder_ = false;  ///< A side was not seen, and is taken on the image's border.
    bool isSideOnEnds_ = false;    ///< A side is the line through the ends of the top and bottom edges.
    NoiseRanges noiseRanges_;
    std::array<std::vector<cv::Point>, kPointSetCount> edgePoints_;  ///< Filled only while the log is open.
};
