// What a host hands over about its charts: definitions with their pictures and regions, patch colours, and readings
// to convert. Each input edits the true records of a small drawn sheet, so that most of them pass the first checks and
// reach the recognition, the matching, the clipping and the drawing of a chart.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "core/cquillmarcore.h"
#include "core/recognition/chartimage.h"
#include "imaging/cisimage.h"
#include "recognitioncheck.h"
#include "simulator/sheet/scanner.h"
#include "workflow/colouroptions.h"

namespace {

constexpr size_t kMaxEdits = 12;
constexpr int kMaxPictureSide = 700;       // pixels; the true picture is about 1240 x 1750
constexpr int kMaxDelta = 2000;            // of a field, in its own units
constexpr double kRecognitionShare = 0.1;  // of the inputs, which then take a hundred times as long as the others

uint32_t ToUnits(double millimetres) { return static_cast<uint32_t>(cvRound(millimetres * 100)); }

/// A sheet under the sensor, and what its host knows about it.
struct TrueSheet {
    TrueSheet() {
        for (const sim::AreaDesign& area : design.areas) {
            const uint32_t index = definition.allAreaCount++;
            const auto patches = static_cast<uint32_t>(area.PatchCount());
            definition.allPatchCount += patches;
            definition.areaLayout[index] = {static_cast<uint32_t>(area.rows), static_cast<uint32_t>(area.cols),
                                            patches};
            definition.areaCoordinate[index] = {ToUnits(area.origin.x),        ToUnits(area.origin.y),
                                                ToUnits(area.patchSize.width), ToUnits(area.patchSize.height),
                                                ToUnits(area.Pitch().width),   ToUnits(area.Pitch().height)};
        }
        definition.sheetWidth = ToUnits(design.size.width);
        definition.sheetHeight = ToUnits(design.size.height);
        for (const sim::Patch& patch : scanner.Sheet().Patches()) {
            const cv::Vec3f rgb(patch.ink.red, patch.ink.green, patch.ink.blue);
            colours.push_back({static_cast<uint32_t>(patch.area), 0, 0, {rgb[0], rgb[1], rgb[2], 0}});
        }
    }

    sim::SheetDesign design = {.size = sim::kA6,
                               .areas = {{.origin = {14, 20}, .rows = 4, .cols = 5},
                                         {.origin = {14, 80}, .rows = 3, .cols = 3, .patchSize = {9, 7}}}};
    sim::Scanner scanner{design, {.skew = 1}};
    cv::Mat scan = scanner.Scan();
    ZR5_ImageData lines = {ZR5_CIS_WIDTH, static_cast<uint32_t>(scan.rows), 8, 0, scan.data};
    ZR5_ChartCoordinate definition{};
    std::vector<ZR5_PatchColor> colours;
};

const TrueSheet& Truth() {
    static const TrueSheet truth;
    return truth;
}

/// Sets a few words of the record before its picture, each to a value of its own or to one near the true value.
void EditWords(FuzzedDataProvider& input, ZR5_ChartCoordinate& definition) {
    constexpr size_t kWords = offsetof(ZR5_ChartCoordinate, chartImage) / sizeof(uint32_t);
    const size_t edits = input.ConsumeIntegralInRange<size_t>(0, kMaxEdits);
    for (size_t edit = 0; edit < edits; ++edit) {
        const size_t word = input.ConsumeIntegralInRange<size_t>(0, kWords - 1);
        uint32_t value = 0;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&definition) + word * sizeof value, sizeof value);
        value = input.ConsumeBool() ? input.ConsumeIntegral<uint32_t>()
                                    : value + input.ConsumeIntegralInRange<int32_t>(-kMaxDelta, kMaxDelta);
        std::memcpy(reinterpret_cast<uint8_t*>(&definition) + word * sizeof value, &value, sizeof value);
    }
}

/// The host's picture of its chart: the true one at another size and depth, with some of its bytes replaced.
std::vector<uint8_t> MakePicture(FuzzedDataProvider& input, ZR5_ImageData& image) {
    image.width = input.ConsumeIntegralInRange<uint32_t>(0, kMaxPictureSide);
    image.height = input.ConsumeIntegralInRange<uint32_t>(0, kMaxPictureSide);
    image.bitCount = input.PickValueInArray<uint32_t>({8, 16, 24, 32, 1});
    const size_t bytesPerPixel = std::max<uint32_t>(image.bitCount / 8, 1);
    std::vector<uint8_t> pixels(size_t{image.width} * image.height * bytesPerPixel);
    if (image.width > 0 && image.height > 0) {
        cv::Mat grey;
        cv::resize(Truth().scanner.Sheet().Image(), grey, cv::Size(image.width, image.height), 0, 0, cv::INTER_AREA);
        for (size_t pixel = 0; pixel < pixels.size(); ++pixel) pixels[pixel] = grey.data[pixel / bytesPerPixel];
    }
    const std::vector<uint8_t> patch = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 4096));
    if (!pixels.empty() && !patch.empty()) {
        const size_t at = input.ConsumeIntegralInRange<size_t>(0, pixels.size() - 1);
        std::memcpy(pixels.data() + at, patch.data(), std::min(patch.size(), pixels.size() - at));
    }
    image.pImage = pixels.data();
    return pixels;
}

/// The host's colours, with as many entries as it says it gives.
std::vector<ZR5_PatchColor> MakeColours(FuzzedDataProvider& input, ZR5_PatchColors& record) {
    std::vector<ZR5_PatchColor> colours = Truth().colours;
    colours.resize(input.ConsumeIntegralInRange<size_t>(0, colours.size() + 4), ZR5_PatchColor{0, 0, 0, {128}});
    const size_t edits = input.ConsumeIntegralInRange<size_t>(0, kMaxEdits);
    for (size_t edit = 0; edit < edits && !colours.empty(); ++edit) {
        ZR5_PatchColor& colour = colours[input.ConsumeIntegralInRange<size_t>(0, colours.size() - 1)];
        if (input.ConsumeBool())
            colour.area = input.ConsumeIntegral<uint32_t>();
        else
            colour.value[input.ConsumeIntegralInRange<size_t>(0, 3)] = input.ConsumeFloatingPoint<float>();
    }
    record = {input.PickValueInArray<uint32_t>({ZR5_COLOR_RGB, ZR5_COLOR_RGB, 0, 2, 99}),
              static_cast<uint32_t>(colours.size()), colours.data()};
    return colours;
}

/// A core that has recognised the true sheet once, for the matchings that need no new recognition.
CQuillmarCore& RecognisedCore() {
    static CQuillmarCore core;
    static const ErrorCode recognised = core.PatchRecognition({.pRawCISImage = &Truth().lines});
    if (recognised != kOk) __builtin_trap();  // the fuzzer would test nothing
    return core;
}

/// Relates the recognised sheet to the definition, as ZR5_MatchingChart does for one without a picture.
void Match(FuzzedDataProvider& input, const ZR5_ChartCoordinate& definition) {
    static std::vector<ZR5_PatchMeasurePoint> points(PATCH_MAX);
    ZR5_ChartCoordinate matched{};
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, PATCH_MAX);
    if (definition.imageFlag == 0) RecognisedCore().MatchingChart(matched, std::span(points).first(length), definition);
}

/// Recognises the sheet anew as the host asks, and goes on as far as that succeeds. This takes seconds.
void Recognise(FuzzedDataProvider& input, const ZR5_ChartCoordinate& definition, const ZR5_PatchColors& colours) {
    static CQuillmarCore core;
    const RecognitionRequest request = {
        .recogMode = input.PickValueInArray<uint32_t>(
            {RECOG_AUTO, RECOG_DEFINITION, RECOG_COORDINATE, RECOG_MATRIX, RECOG_COMBINE, 5, UINT32_MAX}),
        .pRawCISImage = &Truth().lines,
        .pCoordinate = input.ConsumeBool() ? &definition : nullptr,
        .pPatchColors = input.ConsumeBool() ? &colours : nullptr,
        .rows = input.ConsumeIntegralInRange<uint32_t>(0, ROW_MAX + 1),
        .columns = input.ConsumeIntegralInRange<uint32_t>(0, COLUMN_MAX + 1)};
    const RecognitionVerdict verdict = CheckRecognitionRequest(request);
    TellSheet(verdict, core);
    const bool isChecked = verdict.isSound;
    if (input.ConsumeProbability<double>() < 1 - kRecognitionShare) return;  // 0 once the input is used up
    // The factory's JIG_PatchRecognition hands its request to the core unchecked.
    const bool isFactoryCall = input.ConsumeBool();
    if ((!isChecked && !isFactoryCall) || core.PatchRecognition(request) != kOk) return;

    static std::vector<ZR5_PatchMeasurePoint> points(PATCH_MAX);
    ZR5_ChartCoordinate matched{};
    core.MatchingChart(matched, points, definition);
    const ZR5_ClipRects& rects = definition.clipRects;
    if (rects.count >= 1 && rects.count <= ZR5_CLIP_RECT_MAX) {
        const auto lock = core.LockSheet();
        core.ClippingChart(rects, gCisImage.data, gCisImage.cols, gCisImage.rows);
    }
}

/// Draws the chart with the colours laid out as the host's arrays, one for each area.
void Draw(FuzzedDataProvider& input, const ZR5_ChartCoordinate& definition) {
    const ChartImageFormat format = {.isRgb = input.ConsumeBool(),
                                     .isColor = input.ConsumeBool(),
                                     .stride = input.PickValueInArray<uint32_t>({0, 16, 20, 32})};
    const size_t entryFloats = std::max<size_t>(format.stride, 16) / sizeof(float);
    std::vector<std::vector<float>> arrays;
    std::vector<float*> starts;
    for (uint32_t area = 0; area < std::min<uint32_t>(definition.allAreaCount, AREA_MAX); ++area) {
        const ZR5_AreaLayout& layout = definition.areaLayout[area];
        const size_t patches = std::max<uint64_t>(layout.patchCount, uint64_t{layout.rows} * layout.columns);
        if (patches > PATCH_MAX) return;  // a host could not have arrays that large
        arrays.emplace_back(patches * entryFloats + 4, input.ConsumeFloatingPoint<float>());
        starts.push_back(arrays.back().data());
    }
    uint8_t* image = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    if (CreateChartImage(&image, &width, &height, &definition, starts.data(), format) == kOk) DeleteChartImage(image);
}

/// Converts a reading or a spectrum under any options.
void Convert(FuzzedDataProvider& input) {
    ColourOptions options;
    for (int setting = input.ConsumeIntegralInRange(0, 4); setting > 0; --setting)
        options.SetOption(input.ConsumeIntegralInRange<uint32_t>(0, ZR5_OPTION_OUTPUT + 1),
                          input.ConsumeIntegralInRange<uint32_t>(0, 64));
    std::vector<float> data(input.PickValueInArray<size_t>({ZR5_SPECTRUM_LENGTH, ZR5_RECORD_LENGTH, 7}));
    for (float& value : data) value = input.ConsumeFloatingPoint<float>();
    std::vector<float> out(input.ConsumeIntegralInRange<size_t>(0, 64));
    options.CalculateData(out, data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);

    ZR5_ChartCoordinate definition = Truth().definition;
    EditWords(input, definition);
    std::vector<uint8_t> picture;
    if (definition.imageFlag != 0) picture = MakePicture(input, definition.chartImage);
    ZR5_PatchColors colourRecord{};
    const std::vector<ZR5_PatchColor> colours = MakeColours(input, colourRecord);

    Match(input, definition);
    Draw(input, definition);
    Recognise(input, definition, colourRecord);
    Convert(input);
    return 0;
}
