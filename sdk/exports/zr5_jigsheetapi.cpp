// The factory and service functions that find a sheet's patches and follow them, on the caller's thread.

#include "core/recognition/bandplanner.h"
#include "diagnostics/sdklog.h"
#include "jigcall.h"

namespace {

constexpr const char* kDebugQrImagePath = "./$_DebugQRcode.bmp";

ErrorCode PreMeasure(CQuillmarCore& core, const JIG_PreMeasurementInput& input, JIG_PreMeasurementResult& result) {
    const CQuillmarCore::SheetLock lock = core.LockSheet();
    const PreMeasurementInput scan = {.image = input.pImage,
                                      .width = input.width,
                                      .height = input.height,
                                      .measurementMode = static_cast<uint32_t>(input.type),
                                      .resolutionMode = input.resolutionMode,
                                      .qrImagePath = kDebugQrImagePath};
    AlgoResult qrResult = AlgoResult::FAILURE;
    ZR5_BarcodeData barcode{};
    if (const ErrorCode error = core.GetPatchPositionData(scan, qrResult, &barcode)) return error;

    core.ResetPatchPosConvert();
    core.StoreRecogResult(core.GetValidPatchRecogResult());
    core.Buffer().GetChartData(&result.layout, &result.coordinate);
    result.barcodeFound = qrResult == AlgoResult::SUCCESS;
    if (result.barcodeFound) result.barcode = barcode;
    return kOk;
}

/// The arguments that the three recognition functions share.
struct RecognitionCall {
    uint32_t* confidence;
    JIG_PatchPositionData* record;
    JIG_PatchPositionData* aligned;
    const uint32_t* recogMode;
    const ZR5_ImageData* rawImage;
    const ZR5_ChartCoordinate* definition;
    const ZR5_PatchColors* colors;
};

ErrorCode Recognise(CQuillmarCore& core, const RecognitionCall& call) {
    if (!AreGiven(call.confidence, call.record, call.recogMode)) return kErrInvalidArgument;
    const CQuillmarCore::SheetLock lock = core.LockSheet();
    core.ClearPremeasurementError();
    *call.confidence = 0;
    if (const ErrorCode error = core.PatchRecognition({*call.recogMode, call.rawImage, call.definition, call.colors}))
        return error;

    core.Buffer().GetPatchPositionData(*call.record);
    *call.confidence = core.GetConfidence();
    if (call.aligned != nullptr) core.ConvertTemplateMatchingResult(*call.aligned);
    return kOk;
}

/// WithCore between an opening and a closing line in the SDK log.
template <typename Work>
ErrorCode Logged(const char* name, const Work& work) {
    return WithCore(name, [&](CQuillmarCore& core) {
        SDKLOG_printf("%s {\n", name);
        const ErrorCode result = work(core);
        SDKLOG_printf("} %s -> %d\n", name, result);
        return result;
    });
}

/// The store's sequence in a form that C can read.
const JIG_PatchSequence* ViewOfSequence(CBuffer& buffer) {
    static JIG_PatchSequence view;
    const LockedPatches patches = buffer.LockPatches();
    view = {patches.patchSequence.data(), patches.patchSequence.data() + patches.patchSequence.size()};
    return &view;
}

}  // namespace

// ---- Finding the patches ----

uint32_t JIG_GetPatchPositionData(const uint8_t* image, uint32_t width, uint32_t height, const uint8_t* resolutionMode,
                                  JIG_PatchPositionData** record, const char* qrImagePath, uint32_t magnification,
                                  uint32_t* qrResult) {
    if (!AreGiven(resolutionMode, record)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        const CQuillmarCore::SheetLock lock = core.LockSheet();
        core.SetPreMeasurementType(ZR5_PREMEASURE_AUTO, 0, 0);
        *record = &core.Buffer().LockPatches().record;

        auto qrOutcome = static_cast<AlgoResult>(ValueOr0(qrResult));  // stays as it is without a search
        const ErrorCode result = core.GetPatchPositionData({image, width, height, ZR5_PREMEASURE_AUTO, *resolutionMode,
                                                            qrImagePath, magnification, QrImageOwner::Host},
                                                           qrOutcome);
        if (qrResult != nullptr) *qrResult = static_cast<uint32_t>(qrOutcome);
        return result;
    });
}

uint32_t JIG_PreMeasurement(JIG_PreMeasurementResult* result, const JIG_PreMeasurementInput* input) {
    if (!AreGiven(result, input)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) { return PreMeasure(core, *input, *result); });
}

uint32_t JIG_PatchRecognition(uint32_t* confidence, JIG_PatchPositionData* record, const uint32_t* recogMode,
                              const ZR5_ImageData* rawImage, const ZR5_ChartCoordinate* definition,
                              const ZR5_PatchColors* colors) {
    return Logged(__func__, [&](CQuillmarCore& core) {
        return Recognise(core, {confidence, record, nullptr, recogMode, rawImage, definition, colors});
    });
}

uint32_t JIG_PatchRecognition_V2(uint32_t* confidence, JIG_PatchPositionData* record, JIG_PatchPositionData* aligned,
                                 const uint32_t* recogMode, const ZR5_ImageData* rawImage,
                                 const ZR5_ChartCoordinate* definition, const ZR5_PatchColors* colors) {
    return Logged(__func__, [&](CQuillmarCore& core) {
        return Recognise(core, {confidence, record, aligned, recogMode, rawImage, definition, colors});
    });
}

uint32_t JIG_PatchRecognition_V2_ForTest(uint32_t* confidence, JIG_PatchPositionData* record,
                                         JIG_PatchPositionData* aligned, const uint32_t* recogMode,
                                         const ZR5_ImageData* rawImage, const ZR5_ChartCoordinate* definition,
                                         const ZR5_PatchColors* colors) {
    return Logged(__func__, [&](CQuillmarCore&) {
        return JIG_PatchRecognition_V2(confidence, record, aligned, recogMode, rawImage, definition, colors);
    });
}

uint32_t JIG_MatchingChart(const ZR5_ChartCoordinate* definition, ZR5_PatchMeasurePoint* points, const uint32_t* length,
                           ZR5_ChartCoordinate* matched) {
    if (!AreGiven(definition, points, length, matched)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return core.MatchingChart(*matched, {points, *length}, *definition);
    });
}

uint32_t JIG_ClippingChart(const ZR5_ClipRects* clipRects, const uint8_t* image, const uint32_t* width,
                           const uint32_t* height) {
    if (!AreGiven(clipRects, image, width, height)) return kErrInvalidArgument;
    return WithCore(__func__,
                    [&](CQuillmarCore& core) { return core.ClippingChart(*clipRects, image, *width, *height); });
}

uint32_t JIG_GetChartImageAndMeasPoint(ZR5_ImageData* image, ZR5_PatchMeasurePoint* points, const uint32_t* length) {
    if (!AreGiven(image) || (points != nullptr && length == nullptr)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return core.GetChartImageAndMeasPoint(*image, {points, points != nullptr ? *length : 0});
    });
}

uint32_t JIG_FindPatch(const uint16_t key[3], uint16_t* index, JIG_PatchPosition* patch) {
    if (!AreGiven(key)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        const std::optional<FoundPatch> found = core.Buffer().FindPatch({key[0], key[1], key[2]});
        if (!found) return kErrPatchNotInRecord;
        if (index != nullptr) *index = found->place.patch;
        if (patch != nullptr) *patch = found->patch;
        return kOk;
    });
}

// ---- Following a sheet that slips ----

uint32_t JIG_DetermineNextLocalImageBottom(const JIG_PatchPositionData* record, const uint32_t* maxPatches,
                                           uint32_t* seqIndex, int32_t* startY, int32_t* endY) {
    if (!AreGiven(record, maxPatches, seqIndex, startY, endY)) return false;
    PlannedBand band = {*seqIndex, *startY, *endY};
    bool hasBand = false;
    WithCore(__func__, [&](CQuillmarCore&) {
        hasBand = DetermineNextLocalImageBottom(*record, *maxPatches, band);
        return kOk;
    });
    *seqIndex = band.seqIndex;
    *startY = band.startY;
    *endY = band.endY;
    return hasBand;
}

uint32_t JIG_GetCorrectionPatchPosition(const uint8_t* band, const uint32_t* width, const uint32_t* start,
                                        const uint32_t* end, const JIG_PatchSequence** sequence) {
    if (!AreGiven(sequence) || (band != nullptr && !AreGiven(width, start, end))) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        const ErrorCode result = core.GetCorrectionPatchPosition(band, ValueOr0(width), ValueOr0(start), ValueOr0(end));
        *sequence = ViewOfSequence(core.Buffer());
        return result;
    });
}
