// What the host sets up between sheets: panel images, jobs and the network setting.

#include <numeric>

#include "workflow/cquillmarapp.h"

namespace {

// Checks what the host passes, puts it into the form the unit or the panels take, and hands it on.
// Job and network calls need Admit to let them through, while display images are accepted only
// when nothing is connected. A job is known in two places, the unit and m_panels; the unit is
// asked first, because it can refuse and because a new job gets its id there. The job list goes
// the other way, from the core's buffer to the host's own numbering of states.
constexpr uint32_t kHighestUnitJobState = 2;

/// Nothing when one of them is no panel image.
std::optional<std::vector<PanelImage>> CopyPages(std::span<const ZR5_DisplayImage> records) {
    // One bad record discards the pages already copied. An empty span gives an empty list, which
    // is a success and not the same as nothing.
    std::vector<PanelImage> pages;
    for (const ZR5_DisplayImage& record : records) {
        const std::optional<PanelImage> page = PanelImage::FromHost(record);
        if (!page) return std::nullopt;
        pages.push_back(*page);
    }
    return pages;
}

// States 0, 1 and 2 become 0, 2 and 4, which leaves the odd numbers for the job that is current.
// The unit counts its current job from 1, with 0 for none: if current is 2, the second entry in
// state 1 becomes 1 * 2 + 1 = 3.
ErrorCode ToHostList(const JIG_JobList& unitList, ZR5_JobList& list) {
    ErrorCode result = kOk;
    list.count = 0;
    for (ZR5_JobEntry job : UsedEntries(unitList.jobs, unitList.count)) {
        if (job.state <= kHighestUnitJobState) {
            job.state *= 2;
        } else {
            // The loop goes on, so the list still holds all entries when the error is returned.
            // This entry keeps the unit's number, and from here on none is marked as current.
            result = kErrUnknownJobState;
        }
        if (result == kOk && list.count + 1 == unitList.current) ++job.state;
        list.jobs[list.count++] = job;
    }
    return result;
}

// The complement of the byte sum: bytes that add up to 0x123 give 0xFFFFFEDC. The simulated unit
// works out the same word in AccessNetworkSetting and refuses a write that does not match, so the
// two must change together.
uint32_t CheckWordOf(const ZR5_NetworkSetting& setting) {
    const auto bytes = std::bit_cast<std::array<uint8_t, sizeof setting>>(setting);
    return ~std::accumulate(bytes.begin(), bytes.end(), uint32_t{0});
}

}  // namespace

ErrorCode CQuillmarApp::RegisterDisplayImage(const ZR5_DisplayImage* insertSheet,
                                             const ZR5_DisplayImage* nextFromFeeder, const ZR5_DisplayImage* feeding) {
    return Logged("CQuillmarApp::RegisterDisplayImage", [&] {
        if (IsConnected()) return kErrPanelsWhileConnected;
        // The first image to fail ends the chain, and those after it are not set.
        if (const ErrorCode error = m_panels.SetDisplayImage(PanelRequest::InsertSheet, insertSheet)) return error;
        if (const ErrorCode error = m_panels.SetDisplayImage(PanelRequest::Feeding, feeding)) return error;
        return m_panels.SetDisplayImage(PanelRequest::NextFromFeeder, nextFromFeeder);
    });
}

ErrorCode CQuillmarApp::RegisterJob(uint32_t& jobID, std::string_view name, uint32_t pageCount,
                                    const ZR5_DisplayImage* pages) {
    return Logged("CQuillmarApp::RegisterJob", [&] {
        if (const ErrorCode error = Admit(gate::kRegisterJob, IsBetweenSheets())) return error;
        // Without a page array the span is empty and no images are kept, but the unit is still
        // told pageCount. The images are checked before the unit hears of the job, so a bad one
        // leaves no job behind there.
        auto pageImages = CopyPages({pages, pages != nullptr ? pageCount : 0});
        if (!pageImages) return kErrBadPageImage;

        JIG_JobRequest job = {.jobID = 0, .name = {}, .pageCount = pageCount};
        SetText(job.name, name);
        if (const ErrorCode error = m_pCore->SetJobList(job)) return error;
        // The request went out with id 0, and the core has put the new id in its place. The
        // caller's jobID stays untouched when anything before this fails.
        jobID = job.jobID;
        m_panels.AddJob(jobID, std::move(*pageImages));
        return kOk;
    });
}

ErrorCode CQuillmarApp::DeleteJob(uint32_t jobID) {
    return Logged("CQuillmarApp::DeleteJob", [&] {
        if (const ErrorCode error = Admit(gate::kDeleteJob, IsBetweenSheets())) return error;
        // An id other than 0 makes the request a deletion. The images go only after the unit has
        // agreed, so a job that it refuses to delete keeps them.
        JIG_JobRequest job = {.jobID = jobID, .name = {}, .pageCount = 0};
        if (const ErrorCode error = m_pCore->SetJobList(job)) return error;
        m_panels.RemoveJob(jobID);
        return kOk;
    });
}

ErrorCode CQuillmarApp::GetJobList(ZR5_JobList& list) const {
    return Logged("CQuillmarApp::GetJobList", [&] {
        if (const ErrorCode error = Admit(gate::kGetJobList, IsBetweenSheets())) return error;
        return ToHostList(m_pCore->Buffer().GetJobList(), list);
    });
}

ErrorCode CQuillmarApp::SetNetworkSetting(const ZR5_NetworkSetting& setting) {
    return Logged("CQuillmarApp::SetNetworkSetting", [&] {
        // The setting cannot be changed over the network connection that depends on it.
        if (m_connection == Connection::Network) return kErrSettingNeedsUsb;
        if (const ErrorCode error = Admit(gate::kSetNetworkSetting, IsBetweenSheets())) return error;
        // Looks at the characters alone, not at how they are arranged.
        if (TextOf(setting.address).find_first_not_of("0123456789.-") != std::string::npos) return kErrBadAddressText;

        JIG_NetworkSetting network = {setting, CheckWordOf(setting)};
        return m_pCore->AccessNetworkSetting(network, AccessMode::Write);
    });
}
