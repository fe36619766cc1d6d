/*
 * Writes the charts and patch lists of a sheet as text, to the log while it is open and to
 * numbered files while there is a debug directory.
 */
#include "sheet/wholepatchlistslog.h"

#include <atomic>
#include <fstream>

#include "diagnostics/debugdirectory.h"
#include "diagnostics/log.h"

void LogChartsAndPatchLists(const char* title, const ChartImageList& charts, const PatchLists& lists) {
    if (!Log_isOpen()) return;
    Log_printf_("\n%s:\n", title);
    charts.Print();
    Log_puts_("\nPatchLists:\n");
    Log_patchList_(lists);
    Log_puts_("\n");
}

void LogAreaOutlines(const ChartImageList& charts, const PatchLists& lists, const cv::Matx23d& cisToWhole) {
    if (!Log_isOpen()) return;
    Log_printf_("#ChartImages: %u\n", static_cast<unsigned>(charts.Number()));
    Log_printf_("#PatchLists : %u\n", static_cast<unsigned>(lists.size()));
    // List i is set beside chart i, so there must be a chart for each list.
    for (unsigned i = 0; i < lists.size(); ++i) {
        PrintQuad(charts.GetAt(i)->quad, Format("ChartImage[%u] ClipRange:", i).c_str());
        PrintQuad(lists[i].rect_, Format("PatchList[%u] Rect(CIS):", i).c_str());
        PrintQuad(TransformQuad(lists[i].rect_, cisToWhole), Format("PatchList[%u] Rect(Whole):", i).c_str());
    }
}

void WritePatchListFile(const PatchLists& lists) {
    // Shared by all calls in the process and atomic, so that two calls at once get different
    // numbers. It moves on only when a file is due, as the directory is checked first.
    static std::atomic<unsigned> fileCount = 0;
    if (DebugDirectory().empty()) return;
    std::ofstream file = OpenDebugStream(MakeDebugFilePath(Format("patches_%u.txt", fileCount++)));
    Log_patchList_(lists, file);
}
