// How the host's name for a patch leads to its reading.

#include "workflow/cquillmarapp.h"

namespace {

// Counts as the mark only when row and column both hold it: {7, -1, -1} asks for index 7, while
// {7, -1, 2} is taken as a key.
constexpr int32_t kByIndex = -1;

void Assign(std::span<uint32_t, 3> position, PatchKey key) {
    position[0] = key.area;
    position[1] = key.row;
    position[2] = key.col;
}

}  // namespace

ErrorCode CQuillmarApp::GetData(std::span<uint32_t, 3> outPatchPos, std::span<float> data,
                                std::span<const int32_t, 3> inPatchPos) const {
    const bool isByIndex = inPatchPos[1] == kByIndex && inPatchPos[2] == kByIndex;
    MeasuredSlot slot;
    if (isByIndex) {
        if (const ErrorCode error = m_pCore->GetMeasureData(slot, inPatchPos[0])) return error;
    } else {
        const PatchKey key = {static_cast<uint16_t>(inPatchPos[0]), static_cast<uint16_t>(inPatchPos[1]),
                              static_cast<uint16_t>(inPatchPos[2])};
        // Set before the search, so that the host gets its own key back even if no reading is
        // found.
        Assign(outPatchPos, key);
        if (const ErrorCode error = FindReading(slot, key)) return error;
    }
    Assign(outPatchPos, slot.key);
    if (const ErrorCode error = m_options.Deliver(data, slot.data.values)) return error;
    // A reading asked for by index is named by its defined point, or by the slot's own key if it
    // has none.
    if (isByIndex) Assign(outPatchPos, m_pCore->Buffer().FindDefinedPoint(slot.key).value_or(slot.key));
    return kOk;
}

// A key without a measure point is looked up as it stands. A patch without samples counts as
// having no reading.
ErrorCode CQuillmarApp::FindReading(MeasuredSlot& slot, PatchKey defined) const {
    const CBuffer& buffer = m_pCore->Buffer();
    const std::optional<FoundPatch> found = buffer.FindPatch(buffer.FindMeasurePoint(defined).value_or(defined));
    if (!found || found->patch.sampleDataCount == 0) return kErrPatchHasNoReading;
    return m_pCore->GetMeasureData(slot, found->patch.order);
}
