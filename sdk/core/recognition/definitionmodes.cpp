// The two modes that take the definition for the truth and use the scan to place it: RECOG_COORDINATE and
// RECOG_COMBINE.

#include <cmath>
#include <cstdio>

#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/recognitionlog.h"
#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "geometry/rounding.h"
#include "imaging/cisimage.h"

namespace {

constexpr const char* kCoordinateMatching = "CQuillmarCore::coordinateMatching";

void LogPaperToCis(const cv::Matx23d& matrix) {
    SDKLOG_printf("PaperToCisMatrix[rows:%d cols:%d type:%d total:%d]\n", matrix.rows, matrix.cols, CV_64FC1,
                  matrix.rows * matrix.cols);
    for (int row = 0; row < matrix.rows; ++row) {
        for (int col = 0; col < matrix.cols; ++col) SDKLOG_printf("  m(%d %d): %G\n", row, col, matrix(row, col));
    }
}

/// The sheet's skew is measured on its largest printed area, and a small one, such as an isolated patch, can be a
/// degree off. A detection bears that; patches that are placed blindly would miss by millimetres. Returns the frame of
/// the paper's own edges when these are square to each other and contradict `skew`.
std::optional<SheetTransforms> FindFrameOfPaperEdges(const PatchPosExtractor& extractor, double skew) {
    // Both limits have to be met before the paper's edges overrule the measured skew: edges more
    // than 0.2 degrees out of square are not relied on at all.
    constexpr double kMaxOutOfSquare = 0.2;  // degrees
    constexpr double kMaxCornerShift = 6;    // pixels, or 0.5 mm

    ChartPaper paper = extractor.GetChartPaperOnCis();
    const cv::Point2d top = paper.paperRect.rt - paper.paperRect.lt;
    const cv::Point2d left = paper.paperRect.lb - paper.paperRect.lt;
    // On a sheet turned by one angle both results agree in sign and size, which is why x is
    // negated for the left edge. A `top` of (1000, 10) and a `left` of (-20, 2000) both give about
    // 0.57 degrees.
    const double topSkew = ToDegrees(std::atan2(top.y, top.x));
    const double leftSkew = ToDegrees(std::atan2(-left.x, left.y));
    // The longer edge decides, since an error of a pixel at one of its ends turns it less.
    paper.angle = cv::norm(top) > cv::norm(left) ? topSkew : leftSkew;
    paper.paperFrameRect = paper.paperRect;

    // The path of a corner along an arc, with the sheet's diagonal as radius. For a diagonal of
    // 4296 pixels, a difference of 0.1 degrees makes 7.5 pixels, and the new frame is used; 0.05
    // degrees makes 3.7, and the known one stays.
    const double cornerShift = ToRadians(std::abs(paper.angle - skew)) * cv::norm(top + left);
    if (std::abs(topSkew - leftSkew) > kMaxOutOfSquare || cornerShift <= kMaxCornerShift) return std::nullopt;
    return SheetTransforms::Of(paper, extractor.RawImageSize());
}

/// The combined matching reports its tries on the standard output.
void Trace(const std::string& text, SourceLocation where = {}) {
    std::printf("%s@%u %s", "CQuillmarCore::combineMatching", where.line, text.c_str());
}

/// The detected lists against the definition and its colours, at each of the four rotations.
DensityMatch Evaluate(const PatchPosExtractor& extractor, const DefinedChart& chart) {
    return extractor.EvaluateConfidenceCombine(chart.Coordinate(), chart.GreyTable(), extractor.WholePatchLists());
}

// A success without matched lists does not count, so a default DensityMatch, or one made from an
// error, can be passed in without a check of its own.
bool IsConfirmed(const DensityMatch& match) { return match.result == AlgoResult::SUCCESS && !match.matched.empty(); }

}  // namespace

// ---- RECOG_COORDINATE ----

ErrorCode CQuillmarCore::coordinateMatching(const ZR5_ChartCoordinate& definition) {
    SDKLOG_printf("%s {\n", kCoordinateMatching);
    const cv::Mat known = m_sheetGeometry ? cv::Mat(m_sheetGeometry->paperToCis, false) : cv::Mat();
    SDKLOG_printf("m_paperToCisMatrix(rows:%d cols:%d type:%d total:%d)\n", known.rows, known.cols, known.type(),
                  known.rows * known.cols);

    const ErrorCode result = RunBehindBarrier(kCoordinateMatching, kCoordinateMatchingErrors, [&] {
        // PlaceDefinedPatches uses the geometry and the extractor without testing them, so it may
        // run only after this has returned kOk.
        if (const ErrorCode error = FindSheetGeometry()) return error;
        return PlaceDefinedPatches(definition);
    });
    SDKLOG_printf("} %s -> %d\n", kCoordinateMatching, result);
    return result;
}

/// What a pre-measurement or an earlier recognition has found out about this scan is used as it is.
ErrorCode CQuillmarCore::FindSheetGeometry() {
    if (m_sheetGeometry && m_pPatchExtractor) return kOk;
    const ErrorCode intake = SetCISImage(gCisImage);
    SDKLOG_printf("%s SetCISImage()->%d\n", kCoordinateMatching, intake);
    if (intake != kOk) return intake;

    const AlgoResult result = m_pPatchExtractor->PreProcess();
    SDKLOG_printf("m_pPatchExtractor->PreProcess -> %s\n", GetAlgoResultName(result));
    if (HasSheetGeometry(result)) UpdateChartPaper(*m_pPatchExtractor);
    // Whether a geometry is now there decides, not whether PreProcess reported success. Its result
    // becomes the pre-measurement error only when there is none.
    if (m_sheetGeometry) return kOk;
    SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    return kErrNoSheetGeometry;
}

ErrorCode CQuillmarCore::PlaceDefinedPatches(const ZR5_ChartCoordinate& definition) {
    PatchLists lists = CreatePatchListFromCoordinate(definition, m_pPatchExtractor->ResolutionMode());
    if (const auto frame = FindFrameOfPaperEdges(*m_pPatchExtractor, m_sheetGeometry->paper.angle)) {
        // Both directions are replaced together, so that they go on describing one frame. `paper`
        // keeps its measured angle, so a second run on the same geometry compares the same skew
        // again.
        m_sheetGeometry->paperToCis = frame->m3;
        m_sheetGeometry->cisToPaper = frame->m4;
    }
    LogPaperToCis(m_sheetGeometry->paperToCis);
    int area = 0;
    for (VQ::PatchList& list : lists) {
        list.Transform(m_sheetGeometry->paperToCis);
        const uint32_t outside = m_pPatchExtractor->CheckPatchListForMargins(list, 0);
        SDKLOG_printf(
            "%s:m_pPatchExtractor->CheckPatchListForMargins() -> area=%d, outRangePatch=%d, inRangePatch = %d\n",
            kCoordinateMatching, area++, outside, static_cast<int>(list.CountValidPatches()));
    }
    if (!HandOverLists(kCoordinateMatching, lists)) return kErrPlacedListsRefused;

    // From here on the work is done on what was handed over: GetValidPatchRecogResult() reads
    // ExtractorLists(), not the local `lists`. After a refused handover nothing is stored.
    changePatchListToPatchPositionData(m_pPatchExtractor->GetChartPaper());
    StoreRecogResult(GetValidPatchRecogResult());
    return kOk;
}

// ---- RECOG_COMBINE ----

ErrorCode CQuillmarCore::combineMatching(const DefinedChart& chart, const cv::Mat& reference) {
    // The first try that succeeds ends the search. The errors of the first two are traced and
    // dropped, so the host gets that of the template matching. Resetting before each try keeps the
    // error and the confidence of a failed one out of the next.
    ResetForNextTry();
    if (TryMatrixDetection(chart)) return kOk;
    ResetForNextTry();
    if (TryFreeDetection(chart)) return kOk;
    ResetForNextTry();
    return TryTemplateMatching(chart, reference);
}

void CQuillmarCore::ResetForNextTry(SourceLocation where) {
    ClearPremeasurementError(where);
    m_tMatchingResult.confidence = 0;
    ClearConfidence();
}

bool CQuillmarCore::TryMatrixDetection(const DefinedChart& chart) {
    // Only the first area's grid guides the detection. Whether the other areas fit too is left to
    // Evaluate, which compares the detected lists with the whole definition.
    const ZR5_AreaLayout& firstArea = chart.Coordinate().areaLayout[0];
    const ErrorCode detection = autoRecognitionForMatrix(firstArea.rows, firstArea.columns);
    std::printf("%s\n", kAsteriskLine);
    Trace(Format("combine autoRecognitionForMatrix -> %d\n", detection));

    // A failed detection is carried on as a match with its error code and no lists; that fails
    // IsConfirmed and still gives the trace a name to print.
    const DensityMatch match =
        detection == kOk ? Evaluate(*m_pPatchExtractor, chart) : DensityMatch{static_cast<AlgoResult>(detection)};
    if (!IsConfirmed(match)) {
        Trace(Format("combine autoRecognitionForMatrix -> %s\n%s\n", GetAlgoResultName(match.result), kAsteriskLine));
        return false;
    }
    m_combineRotation = match.orientation.rotation;
    Trace(Format("combine returning autoRecognitionForMatrix -> %s, rotation: %d\n%s\n",
                 GetAlgoResultName(match.result), m_combineRotation, kAsteriskLine));
    return true;
}

bool CQuillmarCore::TryFreeDetection(const DefinedChart& chart) {
    ErrorCode result = autoRecognition(SearchedPart::WholeSheet, nullptr);
    Trace(Format("combine autoRecognition without chart definition and device values -> %d\n", result));

    DensityMatch match = result == kOk ? Evaluate(*m_pPatchExtractor, chart) : DensityMatch();
    if (IsConfirmed(match)) {
        m_combineRotation = match.orientation.rotation;
        const int bar = static_cast<int>(match.orientation.bar);
        Trace(Format("combine autoRecognition: rotation: %d, isis bar: %d\n", m_combineRotation, bar));
        // Unlike the matrix try, this one hands over the matched lists. If they are refused, the
        // try has failed, and the template matching gets its turn.
        result = setTemplateMatchingResult(match.matched, m_pPatchExtractor->GetChartPaper());
        if (result == kOk) {
            Trace(
                Format("combine returning autoRecognition without chart definition and device values -> %d, "
                       "confidence=%08x, rotated=%d, bar=%d\n%s\n",
                       result, m_confidence, m_combineRotation, bar, kAsteriskLine));
            return true;
        }
    }
    // The result reads kOk when the sheet was recognised but did not match the definition, so it
    // is no sign of success here.
    Trace(Format("combine autoRecognition / coordinateMatching -> %d\n%s\n", result, kAsteriskLine));
    return false;
}

ErrorCode CQuillmarCore::TryTemplateMatching(const DefinedChart& chart, const cv::Mat& reference) {
    ErrorCode result = templateMatching(chart, reference, RECOG_AUTO);
    if (result == kOk) m_combineRotation = m_tMatchingResult.rotatedDeg;
    Trace(Format("templateMatching -> %d, confidence=%08x, warn_confidence=%08x, rotation: %d\n", result, m_confidence,
                 m_warn_confidence, m_tMatchingResult.rotatedDeg));

    // The template matching has to come first, because this pass searches the matched areas. Its
    // result replaces `result`, so a matching that succeeded can still end in an error, with the
    // rotation already set.
    if (result == kOk) result = autoRecognition(SearchedPart::MatchedAreas, &chart.Coordinate());
    Trace(
        Format("combine returning autoRecognition with chart definition and device values -> %d, confidence=%08x, "
               "rotated=%d\n%s\n",
               result, m_confidence, m_combineRotation, kAsteriskLine));
    return result;
}
