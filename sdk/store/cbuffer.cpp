// The store's small regions: replies, status, jobs and the recognised chart.

#include "store/cbuffer.h"

#include <algorithm>
#include <utility>

namespace {

/// Room for the replies to all blocks of several panel images.
constexpr size_t kMaxUnreadReplies = 128;

void CopyGeometry(const ZR5_ChartCoordinate& from, ZR5_ChartCoordinate& to) {
    to.sheetWidth = from.sheetWidth;
    to.sheetHeight = from.sheetHeight;
    to.allAreaCount = from.allAreaCount;
    to.allPatchCount = from.allPatchCount;
    std::copy_n(from.areaLayout, AREA_MAX, to.areaLayout);
    std::copy_n(from.areaCoordinate, AREA_MAX, to.areaCoordinate);
}

}  // namespace

void CBuffer::AddReply(Bytes reply) {
    const std::scoped_lock lock(m_replyMutex);
    if (m_replies.size() == kMaxUnreadReplies) m_replies.erase(m_replies.begin());
    m_replies.emplace_back(reply.begin(), reply.end());
}

std::vector<Message> CBuffer::TakeReplies() {
    const std::scoped_lock lock(m_replyMutex);
    return std::exchange(m_replies, {});
}

void CBuffer::SetStatusWords(const DeviceStatusWords& status) {
    const std::scoped_lock lock(m_statusMutex);
    m_status = status;
}

DeviceStatusWords CBuffer::GetStatusWords() const {
    const std::scoped_lock lock(m_statusMutex);
    return m_status;
}

void CBuffer::SetJobList(const JIG_JobList& jobs) {
    const std::scoped_lock lock(m_jobMutex);
    m_jobs = jobs;
}

JIG_JobList CBuffer::GetJobList() const {
    const std::scoped_lock lock(m_jobMutex);
    return m_jobs;
}

void CBuffer::SetChartData(const ZR5_ChartLayout* layout, const ZR5_ChartCoordinate* coordinate) {
    const std::scoped_lock lock(m_chartMutex);
    if (layout != nullptr) m_layout = *layout;
    if (coordinate != nullptr) CopyGeometry(*coordinate, m_coordinate);
}

void CBuffer::GetChartData(ZR5_ChartLayout* layout, ZR5_ChartCoordinate* coordinate) const {
    const std::scoped_lock lock(m_chartMutex);
    if (layout != nullptr) *layout = m_layout;
    if (coordinate != nullptr) CopyGeometry(m_coordinate, *coordinate);
}

void CBuffer::SetMeasurePoints(std::vector<PatchPosConvert> table) {
    const std::scoped_lock lock(m_conversionMutex);
    m_conversionTable = std::move(table);
}

std::optional<PatchKey> CBuffer::FindMeasurePoint(PatchKey defined) const {
    const std::scoped_lock lock(m_conversionMutex);
    for (const PatchPosConvert& entry : m_conversionTable) {
        if (entry.Defined() == defined) return entry.Recognised();
    }
    return std::nullopt;
}

std::optional<PatchKey> CBuffer::FindDefinedPoint(PatchKey recognised) const {
    const std::scoped_lock lock(m_conversionMutex);
    for (const PatchPosConvert& entry : m_conversionTable) {
        if (entry.Recognised() == recognised) return entry.Defined();
    }
    return std::nullopt;
}
