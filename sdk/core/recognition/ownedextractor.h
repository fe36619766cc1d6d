// An extractor that belongs to the core, for a sheet or for the length of one call.
#pragma once

#include <memory>

#include "patchposextractor.h"

/// Also leaves the level of the image library's log that the extractor's creation entered.
struct ExtractorDeleter {
    void operator()(PatchPosExtractor* extractor) const;
};

using OwnedExtractor = std::unique_ptr<PatchPosExtractor, ExtractorDeleter>;

/// Null when there is no memory for it.
OwnedExtractor MakeOwnedExtractor(uint32_t mode);

/// For the result of PreProcess: where the sheet lies is known also when nothing is printed on it.
inline bool HasSheetGeometry(AlgoResult result) {
    return result == AlgoResult::SUCCESS || result == AlgoResult::DETECT_NO_DATA;
}
