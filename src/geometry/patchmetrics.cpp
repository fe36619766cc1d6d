/*
 * Logs the mean patch and gap sizes, each as the stored mean and again multiplied by kPixelsPerMm
 * for the pixel figure.
 */
#include "geometry/patchmetrics.h"

#include "diagnostics/log.h"
#include "geometry/parameters.h"

void PatchMetrics::Print() const {
    Log_puts_("PatchMetrics:\n");
    PrintSizes();
}

void PatchMetrics::PrintSizes() const {
    // The counts are the numbers of distances averaged, not the chart's columns and rows.
    Log_printf_("  Patch[MeanW:%Gmm(%Gpx) MeanH:%Gmm(%Gpx) #Cols:%u #Rows:%u]\n", patchWidth.mean,
                patchWidth.mean * kPixelsPerMm, patchHeight.mean, patchHeight.mean * kPixelsPerMm, patchWidth.count,
                patchHeight.count);
    Log_printf_("  Gap[MeanW:%Gmm(%Gpx) MeanH:%Gmm(%Gpx) #HGaps:%u #VGaps:%u]\n", gapWidth.mean,
                gapWidth.mean * kPixelsPerMm, gapHeight.mean, gapHeight.mean * kPixelsPerMm, gapWidth.count,
                gapHeight.count);
}
