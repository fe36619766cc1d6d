// The store's CIS lines.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <opencv2/imgcodecs.hpp>

#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "store/cbuffer.h"

namespace {

constexpr const char* kDebugFolder = "DebugImage";
constexpr const char* kDebugInputPath = "DebugImage/$CisInput.png";

void Include(LineRange& range, int line) { range = {std::min(range.first, line), std::max(range.last, line)}; }

/// `count` lines from `start` on, as far as the store reaches.
LineRange LinesFrom(uint32_t start, uint32_t count) {
    // Besides giving an empty range, this keeps the unsigned subtraction below from wrapping
    // round.
    if (start >= ZR5_CIS_LINE_MAX) return {};
    // Start 10 and count 5 give 10 to 14. A count of 0 gives 10 to 9, over which a loop does not
    // run.
    return {static_cast<int>(start), static_cast<int>(start + std::min(count, ZR5_CIS_LINE_MAX - start)) - 1};
}

/// Empty unless a developer has put a usable scan there.
cv::Mat ReadDebugInput() {
    // Read apart from the decoding, so that a pipe there holds nothing up, and OpenCV does not complain about a
    // missing file on the host's standard error stream.
    constexpr size_t kMaxInputSize = size_t{1} << 30;
    // The path is relative, so it depends on the working directory of the host process. The file
    // is read only once its folder has passed the check.
    const std::optional<std::string> png = platform::IsOwnUnsharedDirectory(kDebugFolder)
                                               ? platform::ReadPlainFile(kDebugInputPath, kMaxInputSize)
                                               : std::nullopt;
    cv::Mat image;
    // The matrix made here is only a header over the bytes of the string, which imdecode reads and
    // does not change; hence the const_cast. The size limit also keeps the cast to int in range.
    if (png && !png->empty())
        image = cv::imdecode(cv::Mat(1, static_cast<int>(png->size()), CV_8U, const_cast<char*>(png->data())),
                             cv::IMREAD_GRAYSCALE);
    // A refused folder, a file that cannot be read and bytes that do not decode all end here.
    if (image.empty()) {
        SDKLOG_printf("Error: Can't read \"%s\". (%s)\n", kDebugInputPath, platform::SystemErrorText(errno).c_str());
        platform::ClearLastSystemError();
    } else if (image.cols != ZR5_CIS_WIDTH) {
        SDKLOG_printf("Error: \"%s\": Invalid CIS image. (width(%d) != %u)\n", kDebugInputPath, image.cols,
                      ZR5_CIS_WIDTH);
        // StoreLine copies ZR5_CIS_WIDTH bytes from each row, so no other width may reach the
        // caller. The height is free, as LinesFrom cuts it to the store.
        image.release();
    }
    return image;
}

}  // namespace

ErrorCode CBuffer::AddImageLine(std::span<const uint8_t, ZR5_CIS_WIDTH> line, uint32_t index) {
    const std::scoped_lock lock(m_imageMutex);
    if (index >= ZR5_CIS_LINE_MAX) {
        // Stays set until ClearImageBuffer. Until then the reads fail even for lines that were
        // stored properly.
        m_hasOverflowed = true;
        return kErrLineOutOfRange;
    }
    StoreLine(line.data(), static_cast<int>(index));
    Include(m_storedLines, static_cast<int>(index));
    // m_storedLines knows only the outermost lines, so this is what shows a gap between them.
    m_arrivedLines.set(index);
    return kOk;
}

void CBuffer::ClearImageBuffer() {
    SDKLOG_printf("%s\n", "CBuffer::ClearImageBuffer");
    const std::scoped_lock lock(m_imageMutex);
    // Zeroes just the lines written since the last clearing, so it must run before m_writtenLines
    // is reset. m_storedLines would not do, as LoadImageBufferFromFile replaces that range instead
    // of widening it.
    for (int line = m_writtenLines.first; line <= m_writtenLines.last; ++line) m_lines[line].fill(0);
    m_writtenLines = {};
    m_storedLines = {};
    m_sheetLines = {};
    m_arrivedLines.reset();
    m_hasOverflowed = false;
    gCisImage.release();
}

LineRange CBuffer::StoredLines() const {
    const std::scoped_lock lock(m_imageMutex);
    return m_storedLines;
}

bool CBuffer::HoldsLines(uint32_t start, uint32_t end) const {
    const std::scoped_lock lock(m_imageMutex);
    // SIZE_MAX lets the size check pass, so what remains is whether each line from start to end
    // has arrived.
    return CheckSection(start, end, SIZE_MAX).error == kOk;
}

ImageRead CBuffer::GetImageData(std::span<uint8_t> destination) const {
    const std::scoped_lock lock(m_imageMutex);
    return CopyStoredLines(m_storedLines, destination);
}

LineRange CBuffer::SheetLines() const {
    const std::scoped_lock lock(m_imageMutex);
    return m_sheetLines;
}

void CBuffer::SetSheetLines(LineRange lines) {
    const std::scoped_lock lock(m_imageMutex);
    m_sheetLines = lines;
}

ImageRead CBuffer::GetSheetImageData(std::span<uint8_t> destination) const {
    const std::scoped_lock lock(m_imageMutex);
    // Until a sheet has been set, the whole stored range stands in for it.
    return CopyStoredLines(m_sheetLines.IsEmpty() ? m_storedLines : m_sheetLines, destination);
}

// The caller must hold m_imageMutex. Gaps are not looked for here, unlike in CheckSection.
ImageRead CBuffer::CopyStoredLines(LineRange lines, std::span<uint8_t> destination) const {
    if (m_storedLines.IsEmpty()) return {kErrImageEmpty};
    // The lines go back with the error, so that the caller can work out how large a buffer is
    // needed.
    if (destination.size() < lines.ByteCount()) return {kErrImageBufferTooSmall, lines};
    if (m_hasOverflowed) return {kErrImageOverflow, lines};
    CopyLines(lines, destination.data());
    return {kOk, lines};
}

ImageRead CBuffer::ReadImageBufferSection(uint8_t* destination, uint32_t start, uint32_t end, size_t bufferSize) const {
    const std::scoped_lock lock(m_imageMutex);
    const ImageRead section = CheckSection(start, end, bufferSize);
    if (section.error != kOk) return section;

    // A null destination makes this a mere query: the section is checked in full and logged, but
    // nothing is copied.
    if (destination != nullptr) {
        CopyLines(section.lines, destination);
    } else {
        SDKLOG_printf("CIS Image Received:\n");
        SDKLOG_printf("%s(pData:%p start:%u end:%u bufSize:%u) -> %d (ImageBuffer[start:%d end:%d])\n",
                      "CBuffer::ReadImageBufferSection", static_cast<void*>(destination), start, end,
                      static_cast<uint32_t>(bufferSize), kOk, m_storedLines.first, m_storedLines.last);
    }
    return section;
}

// Takes no lock, since its callers already hold m_imageMutex. The order of the checks decides
// which error is returned when several apply.
ImageRead CBuffer::CheckSection(uint32_t start, uint32_t end, size_t bufferSize) const {
    constexpr const char* kName = "CBuffer::ReadImageBufferSection";
    if (m_storedLines.IsEmpty()) return {kErrSectionEmpty};
    // Both ends belong to the section: 10 to 12 is three lines. Checking before the casts below
    // keeps the values within int.
    if (start > end || end >= ZR5_CIS_LINE_MAX) {
        SDKLOG_printf("Error %d: %s: Out of Range(< %u): start=%u end=%u\n", kErrSectionOutOfRange, kName,
                      ZR5_CIS_LINE_MAX, start, end);
        return {kErrSectionOutOfRange};
    }
    if (m_hasOverflowed) {
        SDKLOG_printf("Error %d: %s: Image buffer overflow\n", kErrSectionOverflow, kName);
        return {kErrSectionOverflow};
    }
    const LineRange lines = {static_cast<int>(start), static_cast<int>(end)};
    if (bufferSize < lines.ByteCount()) return {kErrSectionBufferTooSmall, lines};
    if (m_storedLines.first > lines.first) return {kErrSectionStartMissing, lines};
    if (m_storedLines.last < lines.last) return {kErrSectionEndMissing, lines};
    for (int line = lines.first; line <= lines.last; ++line) {
        if (m_arrivedLines.test(line)) continue;
        SDKLOG_printf("Error %d: %s: Line %d missing\n", kErrSectionLineMissing, kName, line);
        return {kErrSectionLineMissing, lines};
    }
    return {kOk, lines};
}

// Returns true only if the debug image took the place of the scan. The lock is held while the file
// is read, so AddImageLine waits meanwhile.
bool CBuffer::LoadImageBufferFromFile(uint32_t start, uint32_t end) {
    constexpr const char* kName = "CBuffer::LoadImageBufferFromFile";
    const std::scoped_lock lock(m_imageMutex);
    SDKLOG_printf("%s(start:%u end:%u) {\n", kName, start, end);
    SDKLOG_printf("m_ImageStart:%d m_ImageEnd:%d height:%d\n", m_storedLines.first, m_storedLines.last,
                  m_storedLines.last - m_storedLines.first + 1);

    // Drops the earlier gCisImage in either case; without a debug image it is empty from here on.
    gCisImage = ReadDebugInput();
    const bool isReplaced = !gCisImage.empty();
    if (isReplaced) {
        SDKLOG_printf("\n***** Using \"%s\" instead of the CIS image. *****\n\n", kDebugInputPath);
        const LineRange lines = LinesFrom(start, gCisImage.rows);
        for (int line = lines.first; line <= lines.last; ++line) StoreLine(gCisImage.ptr(line - lines.first), line);
        m_storedLines = LinesFrom(0, gCisImage.rows);
        for (int line = m_storedLines.first; line <= m_storedLines.last; ++line) m_arrivedLines.set(line);
        // A reversed range counts as no lines. Then gCisImage stays empty and m_sheetLines keeps
        // its value.
        m_sheetLines = lines;
    } else if (const LineRange lines = LinesFrom(start, end >= start ? end - start + 1 : 0); !lines.IsEmpty()) {
        // A matrix fresh from create has no padding between its rows, which the single copy below
        // relies on.
        gCisImage.create(static_cast<int>(lines.Count()), ZR5_CIS_WIDTH, CV_8UC1);
        CopyLines(lines, gCisImage.data);
        m_sheetLines = lines;
    }

    SDKLOG_printf("gCisImage[width:%d height:%d depth:%d %dch]\n", gCisImage.cols, gCisImage.rows, gCisImage.depth(),
                  gCisImage.channels());
    SDKLOG_printf("} %s -> %s\n", kName, TrueOrFalse(isReplaced));
    return isReplaced;
}

// Checks no bounds, so the index must already be below ZR5_CIS_LINE_MAX. Marking the line as
// stored or arrived is left to the caller.
void CBuffer::StoreLine(const uint8_t* pixels, int index) {
    std::copy_n(pixels, ZR5_CIS_WIDTH, m_lines[index].begin());
    Include(m_writtenLines, index);
}

void CBuffer::CopyLines(LineRange lines, uint8_t* destination) const {
    // One copy serves for the whole range because the lines lie one behind another in m_lines. The
    // destination must have room for all of them.
    std::memcpy(destination, &m_lines[lines.first], lines.ByteCount());
}
