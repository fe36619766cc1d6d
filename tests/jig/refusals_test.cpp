// What the factory functions answer to a missing argument, and before there is a connection or a sheet.

#include <cstdlib>

#include "rig.h"

namespace {

/// Turns into a null pointer of any type, or into a zeroed record that is large enough for any.
struct Argument {
    template <typename Type>
    operator Type*() const {
        return static_cast<Type*>(memory);
    }

    void* memory = nullptr;
};

struct Case {
    const char* call;
    uint32_t result;
    uint32_t expected;
};

#define CASE(call, expected) \
    Case { #call, call, expected }

bool AreAsExpected(std::initializer_list<Case> cases) {
    for (const Case& entry : cases) EXPECT_EQ(entry.result, entry.expected) << entry.call;
    return !testing::Test::HasFailure();
}

class JigRefusals : public testing::Test {
protected:
    std::vector<uint64_t> zeros = std::vector<uint64_t>(sizeof(JIG_PatchPositionData) / 4);
    const Argument null = {};
    const Argument any = {zeros.data()};
};

TEST_F(JigRefusals, NameTheMissingArgument) {
    AreAsExpected({
        CASE(JIG_Connect(null, 0), 7001),
        CASE(JIG_GetSDKVersion(null), 7055),
        CASE(JIG_GetInformation(null), 7002),
        CASE(JIG_GetFactoryData(null), 7003),
        CASE(JIG_SetFactoryData(null), 7004),
        CASE(JIG_ErrFactoryData(null), 7004),
        CASE(JIG_GetNetworkSetting(null), 7005),
        CASE(JIG_SetNetworkSetting(null), 7006),
        CASE(JIG_ErrNetworkSetting(null), 7006),
        CASE(JIG_SetApplicationID(null, In<int32_t>(1), null), 7007),
        CASE(JIG_SetApplicationID("tool", In<int32_t>(0), null), 7007),
        CASE(JIG_SetApplicationID("tool", null, null), 7007),
        CASE(JIG_SetJobList(null), 7008),
        CASE(JIG_DisplayImage(1, null), 7009),
        CASE(JIG_FinishSpeedRate(null), 7010),
        CASE(JIG_SetFirstStartupDate(null), 7011),
        CASE(JIG_GetBaseUnitLog(any, null), 7012),
        CASE(JIG_GetBaseUnitLog(null, any), 7012),
        CASE(JIG_ReadMemory(null), 7013),
        CASE(JIG_WriteMemory(null), 7014),
        CASE(JIG_ControlIOPort(null), 7015),
        CASE(JIG_UpdateProgram(null), 1001),
        CASE(JIG_NoticeProgramCode(null, 1), 7016),
        CASE(JIG_NoticeProgramCode(any, 0), 7016),
        CASE(JIG_NoticeProgramCodeInit(null, 1), 7016),
        CASE(JIG_NoticeProgramCodeInit(any, 0), 7016),
        CASE(JIG_NoticeProgramCodeExec(any, null), 1001),
        CASE(JIG_SetRepresentativeVersion(null, any), 7017),
        CASE(JIG_MovePositionPixel(null), 7018),
        CASE(JIG_DrivePulse(null), 7019),
        CASE(JIG_GetPostion(null), 7020),
        CASE(JIG_StartCapture(null), 7021),
        CASE(JIG_StartLineMeasurement(null), 7022),
        CASE(JIG_StartPositionCalibration(null), 7023),
        CASE(JIG_GetWhiteReference(null), 7024),
        CASE(JIG_GetDirtData(null), 7058),
        CASE(JIG_Sensor_GetStatus(any, null), 7025),
        CASE(JIG_Sensor_DoCalibration(null, 0), 7026),
        CASE(JIG_Sensor_StartMeasure(null, any, any), 7027),
        CASE(JIG_Sensor_PositionCalibration(any, null), 7028),
        CASE(JIG_Sensor_PositionCalibration(any, any), 7029),
        CASE(JIG_Sensor_GetMeasureData(any, null), 7030),
        CASE(JIG_Sensor_GetMeasureData(null, any), 7030),
        CASE(JIG_Sensor_GetFactoryData(null), 7059),
        CASE(JIG_Sensor_SetFactoryData(null), 7060),
        CASE(JIG_Sensor_GetRawData(any, null), 7031),
        CASE(JIG_Sensor_GetLogData(null, any), 7032),
        CASE(JIG_Sensor_ControlFirstMeasurementDay(null, 0), 1001),
        CASE(JIG_Sensor_UpdateProgram(any, any, 0), 7033),
        CASE(JIG_Sensor_GetUniqueValue(any, null), 7034),
        CASE(JIG_GetImageData(null, any, any, any, any, any), 7035),
        CASE(JIG_GetImageDataSection(any, any, any, any, null, any), 7057),
        CASE(JIG_GetImageSectionStart(any, any, any, any, any, any, null, any), 1001),
        CASE(JIG_GetStatus(null), 7036),
        CASE(JIG_GetJobList(null), 7037),
        CASE(JIG_CalculateDeltaE2000(any, any, null), 7052),
        CASE(JIG_GetPatchPositionData(any, 1, 1, any, null, null, 1, null), 1001),
        CASE(JIG_GetPatchPositionData(null, ZR5_CIS_WIDTH, 500, any, any, null, 1, null), 2057),
        CASE(JIG_PollingStatus(2, 2, 1), 7054),
        CASE(JIG_FindPatch(null, any, any), 1001),
        CASE(JIG_GetCorrectionPatchPosition(any, any, null, any, any), 1001),
        CASE(JIG_DetermineNextLocalImageBottom(null, any, any, any, any), 0),
        CASE(JIG_CalcCheckSum(null, 3), 0xFFFFFFFF),
        CASE(JIG_ReadBarcodeData(any, null), 1001),
        CASE(JIG_WriteBarcodeData("code.png", null, any, any), 1001),
        CASE(JIG_TileMeasurement(null, JIG_TILE_COUNT), 15001),
        CASE(JIG_TileMeasurement(any, JIG_TILE_COUNT - 1), 15001),
        CASE(JIG_PreMeasurement(any, null), 1001),
        CASE(JIG_GetChartImageAndMeasPoint(any, any, null), 1001),
        CASE(JIG_MatchingChart(any, any, any, null), 1001),
        CASE(JIG_ClippingChart(any, any, null, any), 1001),
        CASE(JIG_ChangeSDKStatus(12), 8036),
        CASE(JIG_PatchRecognition(null, any, any, null, null, null), 1001),
        CASE(JIG_PatchRecognition_V2(any, null, null, any, null, null, null), 1001),
        CASE(JIG_PatchRecognition_V2_ForTest(any, any, null, null, null, null, null), 1001),
    });
}

// The lines of a scan are read in steps of ZR5_CIS_WIDTH bytes; a record that states less must not be read so far.
TEST_F(JigRefusals, ScansOfOtherThanWholeCisLines) {
    struct Case {
        const char* name;
        uint32_t width, height, bitCount;
    };
    const Case cases[] = {
        {"100 x 100", 100, 100, 8},
        {"1 x 1", 1, 1, 8},
        {"lines of 24 bits", ZR5_CIS_WIDTH / 3, 10, 24},
        {"lines of 16 bits", ZR5_CIS_WIDTH, 10, 16},
    };
    const auto record = std::make_unique<JIG_PatchPositionData>();
    for (const Case& scan : cases) {
        // Exactly as many bytes as the record states, so that reading beyond them is caught.
        std::vector<uint8_t> pixels(size_t{scan.width} * scan.height * scan.bitCount / 8, 200);
        const ZR5_ImageData raw = {scan.width, scan.height, scan.bitCount, 0, pixels.data()};
        uint32_t confidence = 1;
        EXPECT_EQ(JIG_PatchRecognition(&confidence, record.get(), In(RECOG_AUTO), &raw, nullptr, nullptr), 2057U)
            << scan.name;
        EXPECT_EQ(JIG_PatchRecognition_V2(&confidence, record.get(), nullptr, In(RECOG_MATRIX), &raw, nullptr, nullptr),
                  2057U)
            << scan.name;
        EXPECT_EQ(JIG_PatchRecognition_V2_ForTest(&confidence, record.get(), nullptr, In(RECOG_COORDINATE), &raw,
                                                  nullptr, nullptr),
                  2057U)
            << scan.name;
        EXPECT_EQ(confidence, 0U) << scan.name;
    }
}

TEST_F(JigRefusals, NameTheMissingConnection) {
    JIG_SensorPositionCalibration samples = {2, 0, 0, nullptr};
    uint8_t isFirst = 1;
    AreAsExpected({
        CASE(JIG_Disconnect(), 2003),
        CASE(JIG_SetLifePolling(1), 7068),
        CASE(JIG_GetLifeStatus(), 0),
        CASE(JIG_PollingStatus(2, 0, 30), 2063),
        CASE(JIG_PollingStatus(2, 1, 30), 2064),
        CASE(JIG_GetInformation(any), 2004),
        CASE(JIG_ErrFactoryData(any), 2005),
        CASE(JIG_GetNetworkSetting(any), 2006),
        CASE(JIG_SetApplicationID("tool", In<int32_t>(1), null), 2007),
        CASE(JIG_SetJobList(any), 2008),
        CASE(JIG_DisplayImage(1, any), 2009),
        CASE(JIG_StartSpeedRate(null), 2010),
        CASE(JIG_LockDevice(), 2011),
        CASE(JIG_DeleteFirstStartupDate(), 2012),
        CASE(JIG_GetBaseUnitLog(any, any), 2013),
        CASE(JIG_ReadMemory(any), 2014),
        CASE(JIG_WriteMemory(any), 2015),
        CASE(JIG_ControlIOPort(any), 2016),
        CASE(JIG_RebootProgram(), 2017),
        CASE(JIG_NoticeProgramCode(any, 1), 2018),
        CASE(JIG_NoticeProgramCodeInit(any, 1), 2018),
        CASE(JIG_NoticeProgramCodeExec(any, any), 2018),
        CASE(JIG_SetRepresentativeVersion(any, any), 2019),
        CASE(JIG_InitializeFileSystem(), 2020),
        CASE(JIG_InitializeMeasurementSheets(), 2021),
        CASE(JIG_GoHomeSensor(), 2022),
        CASE(JIG_ControlSheet(1), 2023),
        CASE(JIG_MovePositionPixel(any), 2024),
        CASE(JIG_DrivePulse(any), 2025),
        CASE(JIG_GetPostion(any), 2026),
        CASE(JIG_StartCapture(any), 2027),
        CASE(JIG_GetImageSectionStart(null, null, null, any, any, any, &isFirst, any), 2027),
        CASE(JIG_StopLineMeasurement(), 2028),
        CASE(JIG_StartPositionCalibration(any), 2029),
        CASE(JIG_GetWhiteReference(any), 2030),
        CASE(JIG_GetDirtData(any), 2067),
        CASE(JIG_Sensor_GetStatus(any, any), 2031),
        CASE(JIG_Sensor_DoCalibration(any, 0), 2033),
        CASE(JIG_Sensor_StartMeasure(any, any, any), 2035),
        CASE(JIG_Sensor_PositionCalibration(any, &samples), 2037),
        CASE(JIG_Sensor_GetMeasureData(any, any), 2043),
        CASE(JIG_Sensor_GetRawData(any, any), 2045),
        CASE(JIG_Sensor_GetLogData(any, any), 2047),
        CASE(JIG_Sensor_UpdateProgram(any, any, 1), 2049),
        CASE(JIG_Sensor_GetUniqueValue(any, any), 2051),
        CASE(JIG_TileMeasurement(any, JIG_TILE_COUNT), 2051),
        CASE(JIG_Sensor_GetFactoryData(any), 2068),
        CASE(JIG_Sensor_ControlFirstMeasurementDay(null, 1), 2073),
        CASE(JIG_Sensor_DeleteSupportData(null), 2078),
    });
}

TEST_F(JigRefusals, NameTheMissingSheet) {
    const auto askAll = [this] {
        ZR5_ImageData image = {10, 10, 8, 0, any};
        const ZR5_ClipRects rects = {1, {{{0, 0}, {100, 0}, {0, 100}, {100, 100}}}};
        const JIG_PatchSequence* sequence = nullptr;
        return AreAsExpected({
            CASE(JIG_GetImageData(any, any, any, any, any, any), 6002),
            CASE(JIG_GetImageDataSection(any, any, any, any, any, any), 6008),
            CASE(JIG_FindPatch(any, null, null), 7067),
            CASE(JIG_MatchingChart(any, any, any, any), 2113),
            CASE(JIG_ClippingChart(&rects, any, In(ZR5_CIS_WIDTH), In(10)), 2093),
            CASE(JIG_GetChartImageAndMeasPoint(&image, null, null), 2093),
            CASE(JIG_GetCorrectionPatchPosition(null, null, null, null, &sequence), 6002),
            CASE(JIG_GetCorrectionPatchPosition(any, In(ZR5_CIS_WIDTH), In(0), In(9), &sequence), 2060),
            CASE(JIG_PatchRecognition(any, any, In(RECOG_AUTO), null, null, null), 2114),
        });
    };
    // In a process of its own, since the library remembers the sheets of other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(askAll() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
