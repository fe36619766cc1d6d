// A chart in the iSis layout. Its image and quad cover the patches alone.
#pragma once

#include "chart/chartimage.h"
#include "chart/isis/isisbar.h"
#include "chart/isis/isispositioningmarker.h"

/// What the chart was found by, in pixels of the sheet image.
struct iSisLayout {
    iSisBar bar;
    iSisMarkerColumns markers;
    Quad iSisArea;           ///< The bar, the markers and the patches together.
    cv::Mat barMarginImage;  ///< What is printed between the bar and the patches; often empty.
    Quad barMarginQuad;
};

struct iSisChartImage : ChartImageOfType<ChartType::iSis>, iSisLayout {
    /// Takes over the layout of a source that has one, but never its numbers of rows and columns.
    explicit iSisChartImage(const ChartImageBase& source = ChartImageBase());

    /// Keeps a copy of the sheet's pixels in `band`, as far as that lies on the sheet.
    void SetBarMarginImage(const cv::Mat& sheet, const cv::Rect& band);

    // As the caller gave them in matrix mode; otherwise 0.
    int NumColsAsDef = 0;
    int NumRowsAsDef = 0;
};

/// Brings the rails, from top to bottom, to the chart's NumRowsAsDef when it has one: they are dropped, or added at
/// `interval` pixels, at the end away from the bar.
void AdjustIsisHorizontalLineCount(const iSisChartImage& chart, LineEquations& lines, double interval);
