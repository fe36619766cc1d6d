/*
 * Writes the recognition's steps and results to the SDK log, and counts the patches of each list
 * only while that log is open.
 */
#include "core/recognition/recognitionlog.h"

#include "diagnostics/sdklog.h"

void LogRecognitionStep(const char* step, ErrorCode result, SourceLocation where) {
    SDKLOG_printf("%s@%u %s -> %d\n", kPatchRecognition, where.line, step, result);
}

void LogAlgoResult(const char* operation, AlgoResult result) {
    SDKLOG_printf("%s -> %d(%s)\n", operation, static_cast<int>(result), GetAlgoResultName(result));
}

std::vector<ListCounts> CountListsForLog(const PatchLists& lists) {
    std::vector<ListCounts> counts;
    if (!SDKLOG_isOpen()) return counts;
    for (const VQ::PatchList& list : lists) {
        // The size before the push is the list's index, so areas count from 0.
        counts.push_back({static_cast<int>(counts.size()), static_cast<int>(list.patches.size()),
                          static_cast<int>(list.CountValidPatches())});
    }
    return counts;
}
