/*
 * Renders a measurement sequence as a table for reading, a table for spreadsheets and a drawing
 * over the scan. DumpWholeSequence copies the patches once and gives that copy to all three, so
 * both tables number the same patch alike, counting from 0. DrawSequencePath can also be called by
 * itself, with a starting point that continues an earlier path.
 */
#include "sheet/sequencedump.h"

#include <atomic>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "geometry/rounding.h"
#include "imaging/debugimage.h"
#include "imaging/drawing.h"
#include "imaging/patchoverlay.h"
#include "patchposextractor.h"
#include "sheet/sheetoverlay.h"

namespace {

constexpr Colour kRailColour{0, 128, 0};
constexpr Colour kPathColour{0, 96, 255};
constexpr Colour kDetourColour{192, 192, 0};

std::string FlagString(PatchFlags flags) {
    // No bits are asked for, so this entry matches whatever the flags are. The dash thus always
    // stands between the leftward and the rightward marks, and a rightward first patch shows "-",
    // ">" and "F" in that order.
    constexpr PatchFlags kAlways = 0;
    constexpr std::pair<PatchFlags, char> kLetters[] = {
        {kPatchLeftEnd, '['},   {kPatchLeftward, '<'},  {kAlways, '-'},        {kPatchRightward, '>'},
        {kPatchRightEnd, ']'},  {kPatchFirst, 'F'},     {kPatchLast, 'L'},     {kPatchCorrected, 'C'},
        {kPatchCalibrate, '0'}, {kPatchDelivered, 'D'}, {kPatchMarginal, 'M'}, {kPatchIgnored, 'I'}};
    std::string letters;
    for (const auto& [flag, letter] : kLetters) {
        // Comparing with `flag` rather than with 0 is what lets the empty entry match; an entry of
        // several bits would need all of them.
        if ((flags & flag) == flag) letters += letter;
    }
    return letters;
}

std::string DumpPatch_txt(const PatchInfo& patch, unsigned number) {
    // The centre already contains the correction. A centre at x = 105.5 with a correction of 1.5
    // was found at 104, which goes under X, while 105.5 goes under X'.
    const cv::Point2d found = patch.centre - patch.correction;
    std::string line =
        Format("%4u %04X %-12s %5d %3d %3d %3d  %6.2f %6.2f  %7.2f %7.2f  %7.2f %7.2f\n", number, patch.flags,
               FlagString(patch.flags).c_str(), patch.area, patch.row, patch.col, patch.sampleId, patch.correction.x,
               patch.correction.y, found.x, found.y, patch.centre.x, patch.centre.y);
    // Kept across calls, and logged only when a row is longer than every one before, which shows
    // values outgrowing their columns.
    static std::atomic<size_t> maxLength = 0;
    if (line.size() > maxLength) {
        maxLength = line.size();
        Log_printf_("%s: maxLength -> %zu\n", "DumpPatch_txt", line.size());
    }
    return line;
}

std::string DumpPatch_csv(const PatchInfo& patch, unsigned number) {
    const cv::Point2d found = patch.centre - patch.correction;
    // The flag text contains neither commas nor quotes, so it needs no escaping. %G keeps six
    // significant digits: 1234.5678 is written as 1234.57.
    return Format("%u,0x%04X,\"%s\",%d,%d,%d,%u,%G,%G,%G,%G,%G,%G\n", number, patch.flags,
                  FlagString(patch.flags).c_str(), patch.area, patch.row, patch.col, patch.sampleId, patch.correction.x,
                  patch.correction.y, found.x, found.y, patch.centre.x, patch.centre.y);
}

void DrawRailBoxes(cv::Mat& image, std::span<const PatchInfo> points) {
    constexpr int kClearance = 9;
    cv::Rect box;
    for (const PatchInfo& point : points) {
        // An empty box takes over the first rectangle united with it, so the box doesn't stretch
        // to the image's origin. Centres at x = 100 and 300 give a width of 201 before the
        // clearance is added. A rail whose last point is not flagged gets no box.
        if ((point.flags & kPatchFirst) != 0) box = {};
        box |= cv::Rect(TruncatePoint(point.centre), cv::Size(1, 1));
        if ((point.flags & kPatchLast) != 0) DrawRect(image, Bounds::Of(box).GrownBy(kClearance), kRailColour, 1);
    }
}

void DrawMeasurementSequence(PatchPosExtractor& extractor, std::span<const PatchInfo> patches,
                             const std::string& name) {
    constexpr float kContrast = 0.25F;
    // GetRawImage may have to reload the scan from its temporary file, and it throws when that
    // fails.
    cv::Mat image = CreateWhitenedColorImage(extractor.GetRawImage(), kContrast);
    DrawChartPaperOverlay(image, extractor, kColourBlue);
    DrawPatchQuads(image, patches, kColourRed);
    // The empty start puts the head at the image's origin with no flags, so the first line runs
    // from there to the first point.
    DrawSequencePath(image, patches, {},
                     extractor.ResolutionMode() == kResolutionSingle ? Sampling::Centres : Sampling::Multisample);
    DrawPatchMarkers(image, extractor.Sequence());
    DBG_SAVE_IMAGE_(image, name);
}

}  // namespace

std::vector<PatchInfo> CopyPatches(const PatchSequence& sequence) {
    std::vector<PatchInfo> patches;
    // The sequence holds pointers, none of which may be null. The copies no longer depend on it.
    for (const PatchInfo* patch : sequence) patches.push_back(*patch);
    return patches;
}

void DumpPatchesAsText(std::span<const PatchInfo> patches, const std::string& name, const std::string& header) {
    std::string text = header.empty() ? "\n\n" : "\n" + header + "\n\n";
    // The column widths repeat those of the format in DumpPatch_txt; change both together.
    text +=
        " No. Flgs  FlagString  Chart Row Col Smp    dx     dy       X       Y        X'      Y'\n"
        "---- ---- ------------ ----- --- --- ---  ------ ------  ------- -------  ------- -------\n";
    for (unsigned i = 0; i < patches.size(); ++i) text += DumpPatch_txt(patches[i], i);
    DBG_SAVE_TEXT(text, name, {.numbered = true});
}

void DumpPatchesAsCsv(std::span<const PatchInfo> patches, const std::string& name) {
    static std::atomic<unsigned> dumpCount = 0;
    std::string text = "No.,Flags,FlagStr,Chart,Row,Col,SampleID,dx,dy,X,Y,X',Y'\n";
    for (unsigned i = 0; i < patches.size(); ++i) text += DumpPatch_csv(patches[i], i);
    // The time resolves only to seconds, so the count keeps apart two dumps made within the same
    // one.
    DBG_SAVE_TEXT(text, Format("%s_%s_%u", name.c_str(), FormatLocalTime("%Y%m%d_%H%M%S").c_str(), ++dumpCount),
                  {.extension = ".csv", .numbered = true});
}

void DrawSequencePath(cv::Mat& image, std::span<const PatchInfo> points, const PathStart& start, Sampling sampling) {
    if (sampling == Sampling::Centres) DrawRailBoxes(image, points);
    const int thickness = sampling == Sampling::Centres ? 3 : 1;

    PathStart previous = start;
    for (const PatchInfo& point : points) {
        const cv::Point centre = RoundPoint(point.centre);
        // The flags of the point before decide, since the head calibrates after measuring it. From
        // such a point at (400, 120) to a next one at (380, 160), the way leads through (0, 120).
        // A calibration flag on the last point draws nothing here; it takes effect when passed on
        // as `lastFlags`.
        if ((previous.lastFlags & kPatchCalibrate) != 0) {
            const cv::Point calibration(0, previous.position.y);
            cv::line(image, previous.position, calibration, kDetourColour);
            cv::line(image, calibration, centre, kDetourColour);
        } else {
            cv::line(image, previous.position, centre, kPathColour, thickness);
        }
        previous = {centre, point.flags};
    }
}

void DumpWholeSequence(PatchPosExtractor& extractor, const std::string& name) {
    const std::vector<PatchInfo> patches = CopyPatches(extractor.Sequence());
    // The tables are saved before the picture, so they exist even if the scan can't be reloaded
    // for it.
    DumpPatchesAsCsv(patches, name);
    DumpPatchesAsText(patches, name);
    DrawMeasurementSequence(extractor, patches, name);
}
