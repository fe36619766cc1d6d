/*
 * Runs one patch recognition on a worker thread. The constructor copies what the request points
 * to, thread() has Recognise pass the parts that the mode needs to the core, and FinalStatus turns
 * the outcome into the final pre-measure status. The copies are released after that report.
 */
#include "workflow/cpatchrecognitionthread.h"

#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "workflow/apperrors.h"

CPatchRecognitionThread::CPatchRecognitionThread(CQuillmarCore& core, FrameworkStatusBlock& statusBlock,
                                                 const RecognitionRequest& request)
    : CWorkerThread("CPatchRecognitionThread::thread", core, statusBlock),
      m_recogMode(request.recogMode),
      m_row(request.rows),
      m_column(request.columns) {
    if (request.pCoordinate != nullptr) m_definition.emplace(*request.pCoordinate);
    if (const ZR5_PatchColors* colors = request.pPatchColors) {
        if (colors->pColors != nullptr) m_colorEntries.assign(colors->pColors, colors->pColors + colors->count);
        // The count comes from the copied entries, not from the request: a null pColors with a
        // count of 5 gives a count of 0, though m_colors is still set.
        m_colors = {colors->colorType, static_cast<uint32_t>(m_colorEntries.size()), m_colorEntries.data()};
    }
}

void CPatchRecognitionThread::thread() {
    SDKLOG_printf("%s start\n", m_name);
    // With a bad verdict the recognition is skipped and kOk stands in; FinalStatus asks for the
    // verdict again and reports the external error.
    const ErrorCode result = IsVerdictOk() ? Attempt([this] { return Recognise(); }) : kOk;
    m_statusBlock.SetPreMeasureStatus(FinalStatus(result), Report::Final);
    SDKLOG_printf("%s\n", "CPatchRecognitionThread::deleteChartCoordinate");
    m_definition.reset();
    SDKLOG_printf("%s\n", "CPatchRecognitionThread::deletePatchColors");
    // Goes before the entries, because it points into them.
    m_colors.reset();
    m_colorEntries.clear();
    SDKLOG_printf("%s end\n", m_name);
}

ErrorCode CPatchRecognitionThread::Recognise() {
    m_statusBlock.SetPreMeasureStatus(PREMEASURE_RUN_PATCHRECOG, Report::Interim);
    SDKLOG_printf("m_recogMode:%s m_bChartDefFound:%s m_bPatchColors:%s m_row:%u m_column:%u\n",
                  GetRecogModeName(m_recogMode), TrueOrFalse(m_definition.has_value()),
                  TrueOrFalse(m_colors.has_value()), m_row, m_column);

    const ErrorCode result = m_pCore->PatchRecognition(RequestForMode());
    SDKLOG_printf("m_pCore->PatchRecognition(%s) -> %d\n", GetRecogModeName(m_recogMode), result);
    return result;
}

RecognitionRequest CPatchRecognitionThread::RequestForMode() const {
    if (m_recogMode == RECOG_MATRIX) return {.recogMode = m_recogMode, .rows = m_row, .columns = m_column};
    // The pointers lead to this object's own members, so the request must be used up before
    // thread() resets them.
    return {.recogMode = m_recogMode,
            .pCoordinate = m_definition ? &m_definition->Coordinate() : nullptr,
            .pPatchColors = m_colors ? &*m_colors : nullptr};
}

PremeasureStatus CPatchRecognitionThread::FinalStatus(ErrorCode result) const {
    // An error outranks the verdict, which counts only after kOk. The out-of-memory codes of the
    // different recognitions share one status.
    switch (result) {
        case kOk: return IsVerdictOk() ? PREMEASURE_PATCHRECOG_DONE : PREMEASURE_EXTERNAL_ERROR;
        case kErrAutoOutOfMemory:
        case kAutoRecognitionErrors.outOfMemory:
        case kTemplateMatchingErrors.outOfMemory:
        case kErrOutOfMemory: return PREMEASURE_MEMORY_ERROR;
        default: return PREMEASURE_ERROR;
    }
}
