#include "core/recognition/tmresult.h"

#include "core/statusnames.h"
#include "diagnostics/sdklog.h"

ZR5_PremeasureError PremeasureErrorCodeFromConfidence(ConfidenceFlags flags) {
    const ZR5_PremeasureError error = [flags] {
        if (flags & ZR5_CONFIDENCE_W_TM_DISTORTION) return PREMEASURE_E_DEFDATA_OTHER_MISMATCH;
        if (flags & ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH) return PREMEASURE_E_DEFDATA_SIZE_MISMATCH;
        if (flags & ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH) return PREMEASURE_W_DEFDATA_DENSITY_MISMATCH;
        return PREMEASURE_OK;
    }();
    SDKLOG_printf("%s(0x%X) -> %s\n", "PremeasureErrorCodeFromConfidence", flags, GetPremeasureErrorName(error));
    return error;
}
