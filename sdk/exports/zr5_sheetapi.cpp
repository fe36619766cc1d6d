// The host's functions that take a sheet from its capture to the end of its measurement.

#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "exportcall.h"
#include "recognitioncheck.h"
#include "workflow/barcodecheck.h"
#include "zr5sdk/zr5.h"

namespace {

using enum ExportCall::Spacing;

/// Each sheet gets log files of its own. Those of the load serve the first.
void RenewLogFiles(CQuillmarCore& core) {
    static std::atomic<bool> isFirstSheet = true;
    if (isFirstSheet.exchange(false)) return;
    const bool wasImageLogOpen = Log_isOpen();
    SDKLOG_close_();
    core.OpenLog();
    if (wasImageLogOpen) Log_open_();
}

void PrepareForSheet(CQuillmarCore& core) {
    HaltFirstAtExit();
    RenewLogFiles(core);
    core.ClearPremeasurementError();
}

ErrorCode StartRecognition(const uint32_t* recogMode, const RecognitionRequest& request, Library& library) {
    // First of all: a mode that does not exist changes nothing, in any status.
    if (!IsWithin(recogMode, RECOG_AUTO, RECOG_COMBINE)) return kErrInvalidArgument;
    HaltFirstAtExit();
    const RecognitionVerdict verdict = CheckRecognitionRequest(request);
    // Only a sheet that awaits a recognition hears of the request, sound or not.
    return library.app.StartPatchRecognition(request, verdict.isSound, [&] { TellSheet(verdict, library.core); });
}

bool IsMeasurementMode(const uint32_t* mode) {
    return mode != nullptr && (*mode & ~uint32_t{ZR5_MODE_NO_CORRECTION}) <= ZR5_SAMPLES_4X4;
}

}  // namespace

// ---- Finding the patches ----

uint32_t ZR5_StartPreMeasurement(const uint32_t* type, const uint32_t* rows, const uint32_t* columns) {
    const uint32_t rowCount = ValueOr0(rows);
    const uint32_t columnCount = ValueOr0(columns);
    const ExportCall call(__func__, Apart, "type:%u rows:%u cols:%u", ValueOr0(type), rowCount, columnCount);
    return call.Run([&](Library& library) {
        if (!IsWithin(type, ZR5_PREMEASURE_AUTO, ZR5_PREMEASURE_MATRIX)) return kErrInvalidArgument;
        if (*type == ZR5_PREMEASURE_MATRIX && rowCount == 0 && columnCount == 0) return kErrInvalidArgument;
        PrepareForSheet(library.core);
        return library.app.StartPreMeasurement(ZR5_PremeasureType(*type), rowCount, columnCount);
    });
}

uint32_t ZR5_StartCapture() {
    return ExportCall(__func__, Apart).Run([](Library& library) {
        PrepareForSheet(library.core);
        return library.app.StartCapture();
    });
}

uint32_t ZR5_GetCaptureResult(uint32_t* barcodeFound, ZR5_BarcodeData* barcode, uint32_t* imageSize,
                              ZR5_ImageData* image) {
    const ExportCall call(__func__, Apart);
    const uint32_t result = Grouped(__func__, [&](Library& library) {
        if (!AreGiven(barcodeFound, barcode, imageSize)) return kErrInvalidArgument;
        return library.app.GetCaptureResult(*barcodeFound, *barcode, *imageSize, image);
    });
    SDKLOG_printf("} %s -> %d", __func__, result);
    if (result == ZR5_OK) SDKLOG_printf(" (*pBarcodeFound:%s)", GetBarcodeStateName(ZR5_BarcodeState(*barcodeFound)));
    SDKLOG_printf("\n\n");
    return result;
}

uint32_t ZR5_StartPatchRecognition(const uint32_t* recogMode, const ZR5_ChartCoordinate* definition,
                                   const ZR5_PatchColors* colors, const uint32_t* rows, const uint32_t* columns) {
    const RecognitionRequest request = {ValueOr0(recogMode), nullptr,          definition, colors,
                                        ValueOr0(rows),      ValueOr0(columns)};
    const ExportCall call(__func__, Apart, "%s pChartCoord:%p pPatchColors:%p rows:%u cols:%u",
                          GetRecogModeName(request.recogMode), Address(definition), Address(colors), request.rows,
                          request.columns);
    return call.Run([&](Library& library) {
        const ErrorCode result = StartRecognition(recogMode, request, library);
        library.core.GetPremeasurementError();  // for the log, whatever became of the request
        return result;
    });
}

uint32_t ZR5_GetPatchRecogResult(uint32_t* barcodeDetected, ZR5_BarcodeData* barcode, ZR5_ChartLayout* layout,
                                 ZR5_ChartCoordinate* coordinate) {
    const ExportCall call(__func__, Tight, "pBarcodeDetected:%p pBarcodeData:%p pChartLayout:%p pChartCoordinate:%p",
                          Address(barcodeDetected), Address(barcode), Address(layout), Address(coordinate));
    return call.Run([&](Library& library) {
        if (!AreGiven(barcodeDetected, barcode)) return kErrInvalidArgument;
        return library.app.GetPatchRecogResult(*barcodeDetected, *barcode, layout, coordinate);
    });
}

uint32_t ZR5_GetPatchRecognitionResult2(uint32_t* reliability, ZR5_ChartLayout* layout,
                                        ZR5_ChartCoordinate* coordinate) {
    const ExportCall call(__func__, Apart, "pReliability:%p pChartLayout:%p pChartCoordinate:%p", Address(reliability),
                          Address(layout), Address(coordinate));
    const uint32_t result = Grouped(__func__, [&](Library& library) {
        if (!AreGiven(reliability)) return kErrInvalidArgument;
        *reliability = 0;
        return library.app.GetPatchRecognitionResult2(*reliability, layout, coordinate);
    });
    SDKLOG_printf("} %s -> %d (confidence:0x%X)\n\n", __func__, result, ValueOr0(reliability));
    return result;
}

uint32_t ZR5_MatchingChart(const ZR5_ChartCoordinate* definition, ZR5_PatchMeasurePoint* points, const uint32_t* length,
                           ZR5_ChartCoordinate* matched) {
    return ExportCall(__func__, Tight, "outMeasurePointlength:%u", ValueOr0(length)).Run([&](Library& library) {
        if (!AreGiven(definition, points, length, matched)) return kErrInvalidArgument;
        return library.app.MatchingChart(*definition, {points, *length}, *matched);
    });
}

uint32_t ZR5_ClippingChart(const ZR5_ClipRects* clipRects) {
    return ExportCall(__func__, Tight, "pClipRects:%p", Address(clipRects)).Run([&](Library& library) {
        if (!AreGiven(clipRects)) return kErrInvalidArgument;
        if (!IsWithin(&clipRects->count, 1, ZR5_CLIP_RECT_MAX)) {
            SDKLOG_printf("rectCount(=%u) out of range [1, 10]\n", clipRects->count);
            return kErrInvalidArgument;
        }
        SDKLOG_printf("rectCount: %u\n", clipRects->count);
        return library.app.ClippingChart(*clipRects);
    });
}

uint32_t ZR5_GetChartImage(ZR5_ImageData* image, ZR5_PatchMeasurePoint* points, const uint32_t* length) {
    const ExportCall call(__func__, Tight, "pImage:%p pMeasurePoint:%p length:%u", Address(image), Address(points),
                          ValueOr0(length));
    return call.Run([&](Library& library) {
        if (!AreGiven(image) || (points != nullptr && length == nullptr)) return kErrInvalidArgument;
        return library.app.GetChartImage(*image, {points, points != nullptr ? *length : 0});
    });
}

uint32_t ZR5_GetMeasurePoint(ZR5_PatchMeasurePoint* points, const uint32_t* length) {
    return ExportCall(__func__).Run([&](Library& library) {
        if (!AreGiven(points) || ValueOr0(length) == 0) return kErrInvalidArgument;
        return library.app.GetMeasurePoint({points, *length});
    });
}

// ---- Measuring ----

uint32_t ZR5_StartMeasurement(const uint32_t* type, const uint32_t* mode, const uint32_t* notice) {
    const ExportCall call(__func__, Apart, "type:%u mode:0x%X notice:%u", ValueOr0(type), ValueOr0(mode),
                          ValueOr0(notice));
    return call.Run([&](Library& library) {
        if (!IsWithin(type, ZR5_MEASURE_MATCHED, ZR5_MEASURE_RECOGNISED) || !IsMeasurementMode(mode) ||
            !AreGiven(notice))
            return kErrInvalidArgument;
        HaltFirstAtExit();
        return library.app.StartMeasurement(ZR5_MeasureType(*type), *mode, *notice);
    });
}

uint32_t ZR5_StartMeasurement2(const uint32_t* mode, const uint32_t* notice) {
    const ExportCall call(__func__, Apart, "mode:0x%X notice:%u", ValueOr0(mode), ValueOr0(notice));
    return call.Run([&](Library& library) {
        if (!AreGiven(mode, notice)) return kErrInvalidArgument;
        HaltFirstAtExit();
        return library.app.StartMeasurement2(*mode, *notice);
    });
}

uint32_t ZR5_StopMeasurement(const uint8_t* nextFeed) {
    return ExportCall(__func__, Apart, "bNextFeed:%d", ValueOr0(nextFeed)).Run([&](Library& library) {
        return AreGiven(nextFeed) ? library.app.StopMeasurement(*nextFeed != 0) : kErrInvalidArgument;
    });
}

uint32_t ZR5_ExitMeasurement(const uint32_t* viewResult, const ZR5_DisplayImage* resultImage) {
    const ExportCall call(__func__, Tight, "viewResult:%u pResultImage:%p", ValueOr0(viewResult), Address(resultImage));
    return call.Run([&](Library& library) {
        if (!IsWithin(viewResult, 0, 1) || (*viewResult == 1 && resultImage == nullptr)) return kErrInvalidArgument;
        return library.app.ExitMeasurement(*viewResult == 1 ? resultImage : nullptr);
    });
}
