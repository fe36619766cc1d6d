/*
 * Writes a set of confidence bits to the log in readable form. A table pairs each text with its
 * warning and error bits, and the logging function walks it in order, so the table's order is the
 * order of the lines.
 */
#include "diagnostics/confidenceflags.h"

#include "diagnostics/log.h"

namespace {

// A 0 stands for a severity that the finding does not have; as a mask it matches no bit.
struct Finding {
    const char* text;
    ConfidenceFlags warning;
    ConfidenceFlags error;
};

constexpr Finding kFindings[] = {
    {"Area Count Mismatch", 0, ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH},
    {"Area Size Mismatch", ZR5_CONFIDENCE_W_AREA_SIZE_MISMATCH, ZR5_CONFIDENCE_E_AREA_SIZE_MISMATCH},
    {"Outside Area Mismatch", 0, ZR5_CONFIDENCE_E_OUTSIDE_AREA_MISMATCH},
    {"Area Overlap", 0, ZR5_CONFIDENCE_E_AREA_OVERLAP},
    {"Patch Count Mismatch", 0, ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH},
    {"Patch Width Deviation", ZR5_CONFIDENCE_W_PATCH_WIDTH_DEVIATION, ZR5_CONFIDENCE_E_PATCH_WIDTH_DEVIATION},
    {"Patch Height Deviation", ZR5_CONFIDENCE_W_PATCH_HEIGHT_DEVIATION, ZR5_CONFIDENCE_E_PATCH_HEIGHT_DEVIATION},
    {"Patch Width Mismatch", ZR5_CONFIDENCE_W_PATCH_WIDTH_MISMATCH, ZR5_CONFIDENCE_E_PATCH_WIDTH_MISMATCH},
    {"Patch Height Mismatch", ZR5_CONFIDENCE_W_PATCH_HEIGHT_MISMATCH, ZR5_CONFIDENCE_E_PATCH_HEIGHT_MISMATCH},
    {"TM Size Mismatch (|dx| >= 3%, |dy| >= 10%)", ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH, 0},
    {"TM Patch Density Mismatch", ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH, 0},
    {"TM Distortion", ZR5_CONFIDENCE_W_TM_DISTORTION, 0},
    {"Outer white patch row(s)/col(s) deleted", ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED, 0},
    {"Some patches aren't solid color", ZR5_CONFIDENCE_W_NOT_SOLID_COLOR, 0},
};

}  // namespace

// Bits that no table row covers show only in the hexadecimal line.
void Log_confidenceFlags_(ConfidenceFlags flags) {
    if (!Log_isOpen()) return;
    Log_printf_("ConfidenceFlags: 0x%08X\n", flags);
    for (const Finding& finding : kFindings) {
        if ((flags & (finding.warning | finding.error)) == 0) continue;
        // A finding gets one line even when both its bits are set, and the error then outranks the
        // warning.
        Log_printf_("  %s: %s\n", finding.text, (flags & finding.error) != 0 ? "Error" : "Warning");
    }
}
