// Lines that the recognition's operations have in common, for the SDK log.
#pragma once

#include "diagnostics/algoresult.h"
#include "diagnostics/sourcelocation.h"
#include "geometry/patchlist.h"
#include "protocol/errorcode.h"

constexpr const char* kPatchRecognition = "CQuillmarCore::PatchRecognition";
constexpr const char* kAsteriskLine =
    "*******************************************************************************\n";

/// The result of one of PatchRecognition's steps.
void LogRecognitionStep(const char* step, ErrorCode result, SourceLocation where = {});

/// The number and the name of a result of the image library.
void LogAlgoResult(const char* operation, AlgoResult result);

struct ListCounts {
    int area = 0;
    int patches = 0;
    int validPatches = 0;
};

/// Nothing while the log is closed.
std::vector<ListCounts> CountListsForLog(const PatchLists& lists);
