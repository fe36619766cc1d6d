// The one store of everything that the base unit sends, and of the records of the current sheet. The receive thread
// fills it while other threads read. Each region has a mutex of its own, and no operation holds two.
#pragma once

#include <atomic>
#include <bitset>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "protocol/notices.h"
#include "store/patchrecord.h"
#include "store/storeerrors.h"
#include "store/zeroedarray.h"

/// The CIS lines from `first` to `last`, both included.
struct LineRange {
    int first = ZR5_CIS_LINE_MAX;
    int last = -1;

    bool IsEmpty() const { return last < first; }
    uint32_t Count() const { return IsEmpty() ? 0 : last - first + 1; }
    uint32_t ByteCount() const { return Count() * ZR5_CIS_WIDTH; }
};

/// The outcome of reading CIS lines, which are ZR5_CIS_WIDTH pixels wide.
struct ImageRead {
    ErrorCode error = kOk;
    LineRange lines = {};  ///< Empty when the read failed before their number was known.
};

/// The reading of one patch: the average over its samples.
struct MeasuredSlot {
    PatchKey key;  ///< All 0 in a measurement without a plan.
    MeasuredData data;
};

/// The patch tables, closed to all other threads while this lives. Meanwhile call none of the store's operations on
/// patches or measured data; the free FindPatch searches the record.
struct LockedPatches {
    std::unique_lock<std::mutex> lock;
    JIG_PatchPositionData& record;
    std::vector<JIG_PatchPosition>& patchSequence;  ///< The sample positions sent to the head, in that order.
};

/// A copy of a patch's record.
struct FoundPatch {
    PatchPlace place;
    JIG_PatchPosition patch;
};

class CBuffer {
public:
    // ---- Replies, status and jobs (cbuffer.cpp) ----

    /// Keeps a reply for the exchange that waits. Of too many unread ones the oldest is dropped.
    void AddReply(Bytes reply);

    /// The unread replies, oldest first.
    std::vector<Message> TakeReplies();

    void SetStatusWords(const DeviceStatusWords& status);
    DeviceStatusWords GetStatusWords() const;

    void SetJobList(const JIG_JobList& jobs);
    JIG_JobList GetJobList() const;

    // ---- The recognised chart (cbuffer.cpp) ----

    /// Either may be null. Of a coordinate only the sheet and the areas are kept, not the picture and its clipping.
    void SetChartData(const ZR5_ChartLayout* layout, const ZR5_ChartCoordinate* coordinate);

    /// Either may be null. The picture and the clipping of the caller's coordinate stay as they are.
    void GetChartData(ZR5_ChartLayout* layout, ZR5_ChartCoordinate* coordinate) const;

    /// Replaces the conversion table.
    void SetMeasurePoints(std::vector<PatchPosConvert> table);

    /// Where a patch of the definition was recognised, and the reverse. The first entry that fits counts.
    std::optional<PatchKey> FindMeasurePoint(PatchKey defined) const;
    std::optional<PatchKey> FindDefinedPoint(PatchKey recognised) const;

    // ---- CIS lines (cbufferimage.cpp) ----

    /// How the lines of the coming capture arrive.
    void SetPixelOrder(PixelOrder order) { m_pixelOrder = order; }
    PixelOrder GetPixelOrder() const { return m_pixelOrder; }

    /// A line beyond the last makes every read fail until the store is cleared.
    ErrorCode AddImageLine(std::span<const uint8_t, ZR5_CIS_WIDTH> line, uint32_t index);

    /// Also releases gCisImage.
    void ClearImageBuffer();

    /// From the lowest to the highest line received: m_ImageStart and m_ImageEnd.
    LineRange StoredLines() const;

    /// Whether every line from `start` to `end` has come since the store was last emptied.
    bool HoldsLines(uint32_t start, uint32_t end) const;

    /// Copies all stored lines.
    ImageRead GetImageData(std::span<uint8_t> destination) const;

    /// The lines that gCisImage was last made of, until the store is cleared; none where it was made otherwise.
    LineRange SheetLines() const;

    /// Names the stored lines that the caller has made gCisImage of.
    void SetSheetLines(LineRange lines);

    /// Copies the stored lines of the sheet that gCisImage was last made of, as they came, leaving out any line that
    /// the unit has sent beside it since; all stored lines where gCisImage was made otherwise.
    ImageRead GetSheetImageData(std::span<uint8_t> destination) const;

    /// Copies the lines `start` to `end`, once every one of them has come. With a null `destination` it only checks
    /// that they could be copied.
    ImageRead ReadImageBufferSection(uint8_t* destination, uint32_t start, uint32_t end, size_t bufferSize) const;

    /// Makes gCisImage a copy of the stored lines `start` to `end`, the sheet's. A picture "DebugImage/$CisInput.png"
    /// takes the place of the scan, in the store as well; the result says whether one did.
    bool LoadImageBufferFromFile(uint32_t start, uint32_t end);

    // ---- Patches and their readings (cbufferpatches.cpp) ----

    LockedPatches LockPatches();

    void GetPatchPositionData(JIG_PatchPositionData& record) const;

    /// Also forgets which sample positions were requested and which patches were measured.
    void ClearPatchPositionData();

    std::optional<FoundPatch> FindPatch(PatchKey key) const;

    /// Files a reading under the next requested sample position; without any, under the next free index. While line
    /// measurements are checked, it is held until its line measurement ends. A reading that no surface can give
    /// (IsImpossibleReading) is filed nowhere, as if it had been lost, and puts its line measurement out of step:
    /// kErrImpossibleReading. Outside line measurements it still takes its requested position, or without any its
    /// index, which then has no reading.
    ErrorCode AddDataBuffer(const MeasuredData& reading);

    /// A measurement along the requested positions begins: its readings are counted from the first of them, and
    /// readings that came before it are dropped. From now on until the measured data are cleared, the readings of each
    /// line measurement are held until it ends.
    void BeginCheckedMeasurement();

    /// Opens a line measurement of `pointCount` points, and checks the lines as above if that has not begun. A reading
    /// that comes while no line measurement is under way is dropped, and once one has been filed, also puts the next
    /// line out of step.
    void BeginLineReadings(uint32_t pointCount);

    /// Files the held readings when one came for each point, or when the line was broken off and no more came than
    /// points were sent. Otherwise none is filed, nor any reading of a later line: kErrReadingsOutOfStep.
    ErrorCode EndLineReadings(bool isBrokenOff);

    /// The readings that have come for the line measurement under way.
    uint32_t HeldLineReadingCount() const;

    /// The patch that was completed as number `index`, from 0.
    ErrorCode ReadDataBufferIndex(MeasuredSlot& slot, uint32_t index) const;

    /// Patches whose samples have all been read.
    uint32_t MeasuredPatchCount() const;

    void ClearMeasuredData();

    // ---- Tables for the SDK log (cbufferlog.cpp) ----

    static void DumpPatchPositionData(const JIG_PatchPositionData& record);

    /// `count` completed patches, or requested sample positions, from number `first` on.
    void DumpFinishedPatches(uint32_t first, uint32_t count) const;
    void DumpRequestedPatches(uint32_t first, uint32_t count) const;

private:
    // The callers of these hold the region's mutex.
    void StoreLine(const uint8_t* pixels, int index);
    void CopyLines(LineRange lines, uint8_t* destination) const;
    ImageRead CopyStoredLines(LineRange lines, std::span<uint8_t> destination) const;
    ImageRead CheckSection(uint32_t start, uint32_t end, size_t bufferSize) const;
    ErrorCode AddPlannedReading(const MeasuredData& reading);
    ErrorCode HoldReading(const MeasuredData& reading);
    void ForgetLineReadings();
    void KeepPlaceOfLostReading();
    ErrorCode AddUnplannedReading(const MeasuredData& reading);
    void AddSample(const MeasuredData& reading, uint16_t patchIndex, uint8_t sampleCount);
    ErrorCode ReadPlannedSlot(MeasuredSlot& slot, uint32_t index) const;
    ErrorCode ReadUnplannedSlot(MeasuredSlot& slot, uint32_t index) const;

    mutable std::mutex m_replyMutex;  // guards m_replies
    std::vector<Message> m_replies;

    mutable std::mutex m_statusMutex;  // guards m_status
    DeviceStatusWords m_status;

    mutable std::mutex m_jobMutex;  // guards m_jobs
    JIG_JobList m_jobs{};

    mutable std::mutex m_chartMutex;  // guards m_layout and m_coordinate
    ZR5_ChartLayout m_layout{};
    ZR5_ChartCoordinate m_coordinate{};

    mutable std::mutex m_conversionMutex;  // guards m_conversionTable
    std::vector<PatchPosConvert> m_conversionTable;

    std::atomic<PixelOrder> m_pixelOrder = PixelOrder::Mirrored;

    mutable std::mutex m_imageMutex;  // guards this group
    ZeroedArray<CisLine, ZR5_CIS_LINE_MAX> m_lines;
    LineRange m_storedLines;
    LineRange m_writtenLines;  ///< All other lines are zero.
    LineRange m_sheetLines;
    std::bitset<ZR5_CIS_LINE_MAX> m_arrivedLines;
    bool m_hasOverflowed = false;

    mutable std::mutex m_patchMutex;  // guards this group; filing a reading changes the record too
    std::unique_ptr<JIG_PatchPositionData> m_record = std::make_unique<JIG_PatchPositionData>();
    std::vector<JIG_PatchPosition> m_patchSequence;
    std::vector<uint16_t> m_MeasuredPatchIndices;  ///< In the order of completion.
    ZeroedArray<MeasuredSlot, PATCH_MAX> m_slots;
    uint32_t m_ReceivedDataCount = 0;
    std::bitset<PATCH_MAX> m_lostReadings;  ///< Without a plan: the indices of readings that no surface can give.
    uint32_t m_measuringCount = 0;          ///< Patches with some of their samples, but not all.

    // Readings are filed by counting, so one lost or repeated would move every later one onto another patch.
    bool m_isCheckingLines = false;
    uint32_t m_linePointCount = 0;  ///< Of the line measurement under way, 0 between them.
    std::vector<MeasuredData> m_lineReadings;
    bool m_isOutOfStep = false;  ///< The readings no longer line up with the sample positions: none is filed.
};
