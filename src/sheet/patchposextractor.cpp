// PatchPosExtractor: its creation, its end and its settings.

#include "patchposextractor.h"

#include <atomic>

#include "diagnostics/log.h"
#include "geometry/parameters.h"

PatchPosExtractor* gPatchPosExtractor = nullptr;

namespace {

/// Tells apart the temporary files of the extractors of one process. It wraps.
std::atomic<uint8_t> gExtractorInstanceCounter = 1;

}  // namespace

std::unique_ptr<PatchPosExtractor> CreatePatchPosExtractor(uint32_t mode) {
    // No extractor leaves this level, so the log stays open for what its owner does with the results.
    Log_open_();
    Log_printf_("%s(mode:0x%X(%u)\n", "CreatePatchPosExtractor", mode, mode);
    return std::unique_ptr<PatchPosExtractor>(new PatchPosExtractor(mode));
}

PatchPosExtractor::PatchPosExtractor(uint32_t mode) : mode_(mode), instanceNo_(gExtractorInstanceCounter++) {
    Log_open_();
    Log_printf_("%s(mode:0x%X useNoiseFilter:%d this:%p)\n", "PatchPosExtractor::PatchPosExtractor", mode, 0,
                static_cast<void*>(this));
    Log_assert_(gPatchPosExtractor == nullptr, "gPatchPosExtractor == NULL");
    gPatchPosExtractor = this;
}

PatchPosExtractor::~PatchPosExtractor() {
    Log_printf_("%s\n", "PatchPosExtractor::~PatchPosExtractor");
    LOG_ASSERT(gPatchPosExtractor == this);
    gPatchPosExtractor = nullptr;
    DeleteRawImageFile();
    Log_close_();
}

void PatchPosExtractor::SetResolutionMode(uint32_t mode) {
    Log_printf_("%s(%d)\n", "PatchPosExtractor::SetResolutionMode", mode);
    resolutionMode_ = mode <= kResolutionMax ? mode : kResolutionSingle;
    if (resolutionMode_ != kResolutionSingle) {
        Log_printf_("gl_MinSampleInterval[HV]_mm: (H:%G V:%G)\n", gl_MinSampleInterval, gl_MinSampleInterval);
        Log_printf_("gl_MinMeasurementDistanceX_px: %G\n", gl_MinMeasurementDistanceX_px);
    }
    for (VQ::PatchList& list : patchLists_) list.SetResolutionMode(resolutionMode_);
}
