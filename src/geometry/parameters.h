// The recognition's thresholds. They are chosen in millimetres and used in pixels of the CIS image (300 dpi): gl_n
// marks a whole number, gl_d a double.
#pragma once

constexpr double kPixelsPerMm = 300 / 25.4;
constexpr double kMmPerPixel = 25.4 / 300;

constexpr double gl_dPixelsPerMmX = kPixelsPerMm;
constexpr double gl_dPixelsPerMmY = kPixelsPerMm;

// Millimetres (not negative) to whole pixels. The resolution is the same along both axes.

constexpr int MmToPixels(double mm) { return static_cast<int>(mm * kPixelsPerMm + 0.5); }  // NOLINT(*-roundings)
constexpr int MmToPixelsFloor(double mm) { return static_cast<int>(mm * kPixelsPerMm); }
constexpr int MmToPixelsCeil(double mm) {
    return MmToPixelsFloor(mm) + (MmToPixelsFloor(mm) < mm * kPixelsPerMm ? 1 : 0);
}
constexpr int MmToPixelsOnGrid(double mm, int grid) { return MmToPixelsFloor(mm) / grid * grid; }

// Patches.
constexpr double kPatchSizeMinMm = 4.7;
constexpr double kPatchSizeMaxMm = 33.0;
constexpr int gl_nGridX = MmToPixels(0.5);
constexpr int gl_nGridY = MmToPixels(0.5);
constexpr int gl_nPatchWidthMin = MmToPixelsOnGrid(kPatchSizeMinMm, gl_nGridX);
constexpr int gl_nPatchHeightMin = MmToPixelsOnGrid(kPatchSizeMinMm, gl_nGridY);
constexpr int gl_nPatchWidthMax = MmToPixelsOnGrid(kPatchSizeMaxMm, gl_nGridX);
constexpr int gl_nPatchHeightMax = MmToPixelsOnGrid(kPatchSizeMaxMm, gl_nGridY);
constexpr int gl_nPatchPitchWidthMax = MmToPixels(40);
constexpr int gl_nPatchPitchHeightMax = MmToPixels(40);

// The border of the paper that the head cannot reach.
constexpr int gl_nPaperMarginLeft = MmToPixels(4);
constexpr int gl_nPaperMarginRight = MmToPixels(4);
constexpr int gl_nPaperMarginTop = MmToPixels(0);
constexpr int gl_nPaperMarginBottom = MmToPixels(33);

// Strip charts and the gap areas between their patches.
constexpr int gl_nStripPaperMarginLeft = MmToPixels(4);
constexpr int gl_nStripPaperMarginRight = MmToPixels(4);
constexpr int gl_nStripPaperMarginTop = MmToPixels(4);
constexpr int gl_nStripPaperMarginBottom = MmToPixels(4);
constexpr int gl_nGapMergeReachX = MmToPixels(30);
constexpr int gl_nGapMergeReachY = MmToPixels(30);
constexpr int gl_nStripToleranceX = MmToPixelsFloor(0.5);
constexpr int gl_nStripToleranceY = MmToPixelsFloor(0.5);
constexpr int gl_nGapHeightMin = MmToPixels(0.7);
constexpr int gl_nGapHeightMax = MmToPixels(2.0);
constexpr int gl_nGapWidthMin = MmToPixels(0.7);
constexpr int gl_nGapWidthMax = MmToPixels(2.0);

// Isolated patches.
constexpr int gl_nIsolationMergeDistanceX = MmToPixels(30);
constexpr int gl_nIsolationMergeDistanceY = MmToPixels(30);

// Segmentation. Areas are in square pixels.
constexpr int gl_nChartAreaMin = static_cast<int>(gl_dPixelsPerMmX * 6 * 6 * gl_dPixelsPerMmY);
constexpr int gl_nSegMorphSize1 = MmToPixels(2);
constexpr int gl_nSegMorphSize2 = MmToPixels(0.75) + gl_nSegMorphSize1;
constexpr int gl_nSegMorphSize3 = gl_nSegMorphSize2 - gl_nSegMorphSize1;

// The positioning bar of an iSis chart.
constexpr int gl_nIsisBarAreaMin = static_cast<int>(gl_dPixelsPerMmX * 15 * 5 * gl_dPixelsPerMmY * 0.8);
constexpr int gl_nIsisBarAreaMax = static_cast<int>(gl_dPixelsPerMmX * 308 * 8 * gl_dPixelsPerMmY * 1.2);
constexpr int gl_nIsisBarLengthMin = MmToPixels(12);
constexpr int gl_nIsisBarLengthMax = MmToPixels(308 * 1.2);
constexpr int gl_nIsisBarWidthMin = MmToPixels(4);
constexpr int gl_nIsisBarWidthMax = MmToPixels(16);
constexpr int gl_nIsisBarMargin = MmToPixels(13);

// The positioning markers beside the rows of an iSis chart.
constexpr int gl_nIsisMarkerGap = MmToPixels(1);
constexpr int gl_nIsisMarkerAreaWidth = MmToPixels(11);
constexpr int gl_nIsisMarkerAreaLength = MmToPixels(20);
constexpr int gl_nIsisMarkerSizeMinX = MmToPixelsCeil(6);
constexpr int gl_nIsisMarkerSizeMinY = MmToPixelsCeil(6);
constexpr int gl_nIsisMarkerSizeMaxY = MmToPixelsCeil(20 * 1.2);
constexpr int gl_nIsisMarkerHeightMin = MmToPixelsFloor(2.5 * 0.5 * 0.7);
constexpr int gl_nIsisMarkerWidthMax = MmToPixels(24);
constexpr int gl_nIsisMarkerHeightMax = MmToPixels(24);
constexpr int gl_nIsisMarkerWidth = MmToPixels(3);
constexpr int gl_nIsisMarkerToleranceA = MmToPixels(0.2);
constexpr int gl_nIsisMarkerToleranceB = MmToPixels(0.2);
constexpr int gl_nIsisMarkerToleranceC = MmToPixels(0.2);

// Edges and lines.
constexpr int gl_nEdgeFilterSizeH = 6;
constexpr int gl_nEdgeFilterSizeV = 6;
constexpr int gl_nEdgeErodeX = MmToPixels(0.5);
constexpr int gl_nEdgeErodeY = MmToPixels(0.5);
constexpr int gl_nEdgeErodeRegularX = MmToPixels(1.5);
constexpr int gl_nEdgeErodeRegularY = MmToPixels(1.5);
constexpr int gl_nHoughMergeDistance = MmToPixels(0.25 / 0.5);
constexpr int gl_nHoughScale = 103;
constexpr double gl_dHoughDistanceX = 4 * gl_dPixelsPerMmX;
constexpr int gl_nLineWidthX = MmToPixels(1);
constexpr int gl_nLineWidthY = MmToPixels(1);

// The scan.
constexpr int gl_nThresLineNoiseWidthMax = MmToPixelsFloor(0.5);
constexpr double gl_dShadingHeightMin = 2.0;                   // mm
constexpr int gl_nAnglePaper = 10;                             // degrees
constexpr double gl_dMaxPaperEdgeSlope = 0.17632698070846498;  // tan(gl_nAnglePaper)

// The measurement.
constexpr int gl_nSearchNum = MmToPixels(2);
constexpr double gl_MinSampleInterval = 0.5;  // mm
constexpr double gl_MinMeasurementDistanceX_px = 17.0;
