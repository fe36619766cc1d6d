/*
 * Recognises a drawn sheet in automatic mode and checks points against the design it was drawn
 * from. PlannedPoints has the core build its patch list and carries each patch back from the scan
 * to the sheet, in hundredths of a millimetre; AreCentresOf then compares such points with the
 * patch centres. A failed recognition is reported but does not stop the constructor.
 */
#include "recognisedsheet.h"

#include <map>

RecognisedSheet::RecognisedSheet(const sim::SheetDesign& design, const sim::Placement& placement)
    : scanner(design, placement), scan(scanner.Scan()) {
    const ZR5_ImageData lines = ImageDataOf(scan);
    EXPECT_EQ(core.PatchRecognition({.recogMode = RECOG_AUTO, .pRawCISImage = &lines}), kOk);
}

testing::AssertionResult AreCentresOf(const MeasurePoints& points, const std::vector<sim::AreaDesign>& areas,
                                      double tolerance) {
    // Area numbers need not follow the order of the designs: the first point inside an outline
    // ties its number to that design, and emplace keeps this tie for later points.
    std::map<uint32_t, const sim::AreaDesign*> areaOf;
    std::map<const sim::AreaDesign*, int> found;
    for (const auto [x, y, area, row, column] : points) {
        const cv::Point2d point(x / 100.0, y / 100.0);
        for (const sim::AreaDesign& design : areas) {
            if (design.Outline().contains(point)) areaOf.emplace(area, &design);
        }
        const auto failure = [&](const char* why) {
            return testing::AssertionFailure() << "the point " << point << " " << why;
        };
        if (!areaOf.contains(area)) return failure("lies in no area");
        const cv::Rect2d patch = areaOf[area]->PatchRect(row, column);
        const cv::Point2d centre = (patch.tl() + patch.br()) / 2;
        if (cv::norm(point - centre) > tolerance) return failure("should be ") << centre;
        ++found[areaOf[area]];
    }
    for (const sim::AreaDesign& design : areas) {
        // An area without any point counts as 0 here, so it is reported too.
        if (found[&design] != design.PatchCount())
            return testing::AssertionFailure() << found[&design] << " points in the area at " << design.origin;
    }
    return testing::AssertionSuccess();
}

MeasurePoints PlannedPoints(RecognisedSheet& sheet) {
    EXPECT_EQ(sheet.core.CreatePatchListFromChartCoordinate(), kOk);
    const auto record = std::make_unique<JIG_PatchPositionData>();
    sheet.core.Buffer().GetPatchPositionData(*record);
    MeasurePoints points;
    for (const uint16_t index : UsedEntries(record->wholeSequence, record->wholeSequenceCount)) {
        const JIG_PatchPosition& patch = record->patches[index];
        // Where the buffer knows a defined point for the patch, its key replaces the patch's own.
        const PatchKey key = sheet.core.Buffer().FindDefinedPoint(KeyOf(patch)).value_or(KeyOf(patch));
        const cv::Point onSheet = sheet.scanner.ToSheet({patch.x, patch.y}) * 100;
        points.push_back({onSheet.x, onSheet.y, key.area, key.row, key.col});
    }
    return points;
}
