// The factory and service functions that move the carriage and the sheet, and fetch what the CIS has seen.

#include "jigcall.h"

// ---- Carriage, sheet and CIS ----

uint32_t JIG_GoHomeSensor() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.GoHomeSensor(); });
}

uint32_t JIG_ControlSheet(uint32_t control) {
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.ControlSheet(control); });
}

uint32_t JIG_MovePositionPixel(const JIG_PixelMove* move) {
    if (!AreGiven(move)) return missing::kPixelMove;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.MovePositionPixel(*move); });
}

uint32_t JIG_DrivePulse(const JIG_PulseDrive* drive) {
    if (!AreGiven(drive)) return missing::kPulseDrive;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.DrivePulse(*drive); });
}

uint32_t JIG_GetPostion(JIG_Position* position) {
    if (!AreGiven(position)) return missing::kPosition;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.GetPostion(*position); });
}

uint32_t JIG_StartCapture(const JIG_Capture* capture) {
    if (!AreGiven(capture)) return missing::kCapture;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.StartCapture(*capture); });
}

uint32_t JIG_StartLineMeasurement(JIG_LineMeasurement* line) {
    if (!AreGiven(line)) return missing::kLine;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.StartLineMeasurement(*line); });
}

uint32_t JIG_StopLineMeasurement() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.StopLineMeasurement(); });
}

uint32_t JIG_StartPositionCalibration(const JIG_PositionCalibration* calibration) {
    if (!AreGiven(calibration)) return missing::kPositionCalibration;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.StartPositionCalibration(*calibration); });
}

uint32_t JIG_GetWhiteReference(JIG_WhiteReference* white) {
    if (!AreGiven(white)) return missing::kWhiteReference;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.GetWhiteReference(*white); });
}

uint32_t JIG_GetDirtData(JIG_DirtData* dirt) {
    if (!AreGiven(dirt)) return missing::kDirtData;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.GetDirtData(*dirt); });
}

// ---- The stored CIS lines and readings ----

uint32_t JIG_GetImageData(uint8_t* image, uint32_t* firstLine, uint32_t* width, uint32_t* height, uint32_t* validSize,
                          const uint32_t* bufferSize) {
    if (!AreGiven(image, firstLine, width, height, validSize, bufferSize)) return missing::kImage;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        const ImageRead read = core.GetImageData({image, *bufferSize});
        if (!read.lines.IsEmpty()) *validSize = read.lines.ByteCount();
        if (read.error != kOk) return read.error;
        *firstLine = read.lines.first;
        *width = ZR5_CIS_WIDTH;
        *height = read.lines.Count();
        return kOk;
    });
}

uint32_t JIG_GetImageDataSection(uint8_t* image, uint32_t* width, uint32_t* size, const uint32_t* start,
                                 const uint32_t* end, const uint32_t* bufferSize) {
    if (!AreGiven(image, width, size, start, end, bufferSize)) return missing::kImageSection;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        const ImageRead read = core.GetImageDataSection(image, *start, *end, *bufferSize);
        if (!read.lines.IsEmpty()) *size = read.lines.ByteCount();
        if (read.error == kOk) *width = ZR5_CIS_WIDTH;
        return read.error;
    });
}

uint32_t JIG_GetImageSectionStart(uint8_t* /*image*/, uint32_t* /*width*/, uint32_t* /*size*/, const uint32_t* start,
                                  const uint32_t* end, const uint32_t* bufferSize, uint8_t* isFirst,
                                  const uint32_t* offset) {
    if (!AreGiven(start, end, bufferSize, isFirst, offset)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        bool isStillFirst = *isFirst != 0;
        const ErrorCode result = core.GetImageSectionStart(*start, *end, *bufferSize, isStillFirst, *offset);
        if (!isStillFirst) *isFirst = 0;
        return result;
    });
}

uint32_t JIG_ClearImageData() {
    return WithCore(__func__, [](CQuillmarCore& core) {
        const CQuillmarCore::SheetLock lock = core.LockSheet();  // a recognition may be reading the scan
        core.Buffer().ClearImageBuffer();
        return kOk;
    });
}

uint32_t JIG_ClearDataBuffer() {
    return WithCore(__func__, [](CQuillmarCore& core) {
        core.ClearMeasuredData();
        return kOk;
    });
}
