/*
 * Creates and deletes extractors for the core, so that deletion also closes the log level and a
 * lack of memory gives null, not an exception.
 */
#include "core/recognition/ownedextractor.h"

#include "diagnostics/log.h"

void ExtractorDeleter::operator()(PatchPosExtractor* extractor) const {
    Log_printf_("%s(%p)\n", "DeletePatchPosExtractor", static_cast<void*>(extractor));
    delete extractor;
    Log_close_();
}

OwnedExtractor MakeOwnedExtractor(uint32_t mode) {
    try {
        return OwnedExtractor(CreatePatchPosExtractor(mode).release());
    } catch (const std::bad_alloc&) {
        Log_assertionFailed_("p != NULL");
        return nullptr;
    }
}
