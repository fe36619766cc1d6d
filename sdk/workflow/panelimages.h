// The images that the workflow shows around a feed: the three of every sheet, and those that jobs bring for their
// pages. The host sets them while the workflow thread reads.
#pragma once

#include <map>
#include <mutex>

#include "workflow/panelimage.h"

class PanelImages {
public:
    PanelImages();

    /// `request` is one of the three of a feed. A null `record` brings back the built-in image.
    ErrorCode SetDisplayImage(PanelRequest request, const ZR5_DisplayImage* record);
    PanelImage Get(PanelRequest request) const;

    /// Replaces the pages of an earlier job with that ID.
    void AddJob(uint32_t jobID, std::vector<PanelImage> pages);
    void RemoveJob(uint32_t jobID);
    void ClearJobList();

    /// The image that asks for page `sheetNo` (from 0), when the job has one.
    std::optional<PanelImage> ChangeImageInsertPaper(uint32_t jobID, uint32_t sheetNo) const;

private:
    mutable std::mutex m_mutex;  // guards both
    std::map<PanelRequest, PanelImage> m_feedImages;
    std::map<uint32_t, std::vector<PanelImage>> m_jobPages;
};
