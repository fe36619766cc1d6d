// Tables and pictures of a measurement sequence. Call them only while the log is open.
#pragma once

#include <opencv2/core.hpp>
#include <span>
#include <string>
#include <vector>

#include "sheet/measurementsequencer.h"

class PatchPosExtractor;

std::vector<PatchInfo> CopyPatches(const PatchSequence& sequence);

/// Both save a numbered file in the debug directory.
void DumpPatchesAsText(std::span<const PatchInfo> patches, const std::string& name, const std::string& header = {});
void DumpPatchesAsCsv(std::span<const PatchInfo> patches, const std::string& name);

/// Where the head stands before a drawn path, and the flags of the point that brought it there.
struct PathStart {
    cv::Point position = {};
    PatchFlags lastFlags = 0;
};

/// The head's way over `points`, with its detours to calibrate. For centres, each rail line also gets a box.
void DrawSequencePath(cv::Mat& image, std::span<const PatchInfo> points, const PathStart& start, Sampling sampling);

/// Saves the extractor's sequence as both tables, and drawn over its scan.
void DumpWholeSequence(PatchPosExtractor& extractor, const std::string& name);
