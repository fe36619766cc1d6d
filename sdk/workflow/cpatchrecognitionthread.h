// The step that finds the patches on a captured sheet, in one of the five recognition modes.
#pragma once

#include <optional>
#include <vector>

#include "core/recognition/chartdefinition.h"
#include "workflow/cworkerthread.h"

class CPatchRecognitionThread final : public CWorkerThread {
public:
    /// Copies the definition and the colours of the request.
    CPatchRecognitionThread(CQuillmarCore& core, FrameworkStatusBlock& statusBlock, const RecognitionRequest& request);

private:
    void thread() override;
    ErrorCode Recognise();
    RecognitionRequest RequestForMode() const;
    PremeasureStatus FinalStatus(ErrorCode result) const;

    uint32_t m_recogMode;
    uint32_t m_row;
    uint32_t m_column;
    std::optional<ChartDefinition> m_definition;
    std::vector<ZR5_PatchColor> m_colorEntries;
    std::optional<ZR5_PatchColors> m_colors;  ///< Points to m_colorEntries.
};
