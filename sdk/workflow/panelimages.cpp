/*
 * Keeps the images for the feed and for the jobs' pages in two maps under one mutex. Images go in
 * and come out as copies, so no caller holds a reference into a map after the lock is released.
 */
#include "workflow/panelimages.h"

#include "diagnostics/sdklog.h"
#include "workflow/apperrors.h"

PanelImages::PanelImages() {
    // Fills all three entries, so that Get finds them from the start; `at` would throw for a
    // request without an entry.
    for (const PanelRequest request : {PanelRequest::InsertSheet, PanelRequest::NextFromFeeder, PanelRequest::Feeding})
        SetDisplayImage(request, nullptr);
}

ErrorCode PanelImages::SetDisplayImage(PanelRequest request, const ZR5_DisplayImage* record) {
    const PanelImage builtIn = PanelImage::BuiltIn(request);
    const std::optional<PanelImage> image = record != nullptr ? PanelImage::FromHost(*record) : builtIn;
    // A refused record leaves the image set before in its place.
    if (!image) return kErrBadPanelImage;
    const std::scoped_lock lock(m_mutex);
    // Laid over the built-in image, a record with only texts gets a picture, so every image stored
    // here has pixels.
    m_feedImages[request] = image->Over(builtIn);
    return kOk;
}

PanelImage PanelImages::Get(PanelRequest request) const {
    const std::scoped_lock lock(m_mutex);
    return m_feedImages.at(request);
}

void PanelImages::AddJob(uint32_t jobID, std::vector<PanelImage> pages) {
    const std::scoped_lock lock(m_mutex);
    m_jobPages[jobID] = std::move(pages);
}

void PanelImages::RemoveJob(uint32_t jobID) {
    const std::scoped_lock lock(m_mutex);
    m_jobPages.erase(jobID);
}

void PanelImages::ClearJobList() {
    const std::scoped_lock lock(m_mutex);
    m_jobPages.clear();
}

std::optional<PanelImage> PanelImages::ChangeImageInsertPaper(uint32_t jobID, uint32_t sheetNo) const {
    constexpr const char* kName = "CQuillmarApp::ChangeImageInsertPaper";
    SDKLOG_printf("%s jobID=%d, sheetNo=%d start\n", kName, jobID, sheetNo);
    const std::scoped_lock lock(m_mutex);
    const auto job = m_jobPages.find(jobID);
    // Pages count from 0: a job of 3 pages has 0 to 2, and asking for 3 finds nothing, as an
    // unknown job does.
    const bool isFound = job != m_jobPages.end() && sheetNo < job->second.size();
    SDKLOG_printf("%s found=%d end\n", kName, isFound);
    return isFound ? std::optional(job->second[sheetNo]) : std::nullopt;
}
