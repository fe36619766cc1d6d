// The factory functions that are single commands: what they bring back from the instrument, and leave in it.

#include "rig.h"
#include "simulator/instrument/tiles.h"
#include "support/eventually.h"
#include "support/scratchdirectory.h"
#include "zr5sdk/zr5.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::FloatNear;
using testing::Pointwise;

TEST(JigConnection, TellsAPortFromAnAddressByItsName) {
    sim::Instrument onUsb;
    JIG_Information information{};
    ASSERT_EQ(JIG_Connect(onUsb.ServeTerminal().c_str(), 0), 0U);
    EXPECT_EQ(JIG_GetInformation(&information), 0U);
    EXPECT_THAT(information.firmwareVersion, ElementsAre(0x01, 0x20, 0x00, 0x34));
    EXPECT_EQ(JIG_Disconnect(), 0U);

    EXPECT_EQ(JIG_Connect("/dev/cu.usbmodem14101", 0), 3001U);
    EXPECT_EQ(JIG_Connect("127.0.0.254", 0), 4001U);
}

TEST_F(Jig, TheKeepAliveNoticesACutLinkOnceItIsOn) {
    ASSERT_EQ(JIG_GoHomeSensor(), 0U);  // by now the instrument has taken the connection
    EXPECT_EQ(JIG_GetLifeStatus(), 1U);
    instrument.Strike(sim::Fault::CutLink);
    EXPECT_EQ(JIG_SetLifePolling(1), 0U);
    EXPECT_TRUE(Eventually([] { return JIG_GetLifeStatus() == 0; }));
}

TEST_F(Jig, WritesAndReadsTheSettings) {
    JIG_FactoryData factory{};
    ASSERT_EQ(JIG_GetFactoryData(&factory), 0U);
    EXPECT_THAT(factory.productCode, ElementsAre('9', 'A', '5', '1'));
    factory.values2[7321] = 42;
    EXPECT_EQ(JIG_SetFactoryData(&factory), 0U);
    EXPECT_EQ(instrument.Memory().factoryData.back(), 42);

    JIG_NetworkSetting network = {{"10.0.0.7", {9}}, 0};
    network.checkWord = JIG_CalcCheckSum(reinterpret_cast<const uint8_t*>(&network.setting), sizeof network.setting);
    EXPECT_EQ(JIG_SetNetworkSetting(&network), 0U);
    network = {};
    EXPECT_EQ(JIG_GetNetworkSetting(&network), 0U);
    EXPECT_STREQ(network.setting.address, "10.0.0.7");

    EXPECT_EQ(JIG_SetApplicationID("Service", In<int32_t>(1), nullptr), 0U);
    EXPECT_EQ(JIG_LockDevice(), 0U);
    EXPECT_EQ(JIG_SetFirstStartupDate(In(20240315)), 0U);
    EXPECT_EQ(JIG_SetRepresentativeVersion(In(3), In(4)), 0U);
    const sim::UnitMemory memory = instrument.Memory();
    EXPECT_EQ(memory.applicationId, "Service");
    EXPECT_TRUE(memory.isLocked);
    EXPECT_EQ(memory.firstStartupDate, 20240315U);
    EXPECT_THAT(memory.representativeVersion, ElementsAre(3, 4));

    EXPECT_EQ(JIG_UnLockDevice(), 0U);
    EXPECT_EQ(JIG_DeleteFirstStartupDate(), 0U);
    EXPECT_FALSE(instrument.Memory().isLocked);
    EXPECT_EQ(instrument.Memory().firstStartupDate, 0U);
}

TEST_F(Jig, SendsEachCommandInItsMode) {
    const JIG_FactoryData factory{};
    const JIG_NetworkSetting network{};
    EXPECT_EQ(JIG_ErrFactoryData(&factory), 10001101U);
    EXPECT_EQ(JIG_ErrNetworkSetting(&network), 10002101U);
    EXPECT_EQ(JIG_ErrSpeedRate(nullptr), 10006101U);
    EXPECT_EQ(JIG_ErrLockDevice(), 10007101U);
    EXPECT_EQ(JIG_ErrFirstStartupDate(), 10008101U);
    EXPECT_NE(ZR5_GetLastError(), 10008101U);

    EXPECT_EQ(JIG_StartSpeedRate(nullptr), 0U);
    EXPECT_EQ(JIG_UpdateProgram(In(77)), 0U);
    EXPECT_EQ(JIG_RebootProgram(), 0U);
    EXPECT_EQ(JIG_InitializeFileSystem(), 0U);
    EXPECT_EQ(JIG_InitializeMeasurementSheets(), 0U);
    EXPECT_EQ(JIG_StopLineMeasurement(), 0U);

    const std::vector<sim::Bytes> requests = instrument.TakeRequests();
    std::vector<std::pair<uint32_t, uint32_t>> commandsAndModes;
    for (const sim::Bytes& request : requests)
        commandsAndModes.emplace_back(sim::WordAt(request, 0), sim::WordAt(request, 4));
    const std::pair<uint32_t, uint32_t> expected[] = {{0x01, 2}, {0x02, 2}, {0x06, 2}, {0x07, 2}, {0x08, 2}, {0x06, 0},
                                                      {0x13, 0}, {0x13, 1}, {0x16, 0}, {0x17, 0}, {0x106, 3}};
    ASSERT_THAT(commandsAndModes, ElementsAreArray(expected));
    EXPECT_EQ(sim::WordAt(requests[6], 8), 77U);
}

TEST_F(Jig, ReachesJobsPanelMemoryAndPorts) {
    JIG_JobRequest job = {0, "Proofs", 3};
    JIG_JobList jobs{};
    EXPECT_EQ(JIG_SetJobList(&job), 0U);
    EXPECT_EQ(JIG_GetJobList(&jobs), 0U);
    EXPECT_THAT((std::array{job.jobID, jobs.count, jobs.jobs[0].pageCount}), ElementsAre(1, 1, 3));

    sim::Bytes pixels = sim::CountingBytes(5, ZR5_PANEL_WIDTH * ZR5_PANEL_HEIGHT * 2);
    const ZR5_DisplayImage panel = {"Done", "", 0, ZR5_PANEL_WIDTH, ZR5_PANEL_HEIGHT, 16, 0, pixels.data()};
    ASSERT_EQ(JIG_DisplayImage(4, &panel), 0U);
    ASSERT_EQ(JIG_DisplayImage(0, nullptr), 0U);
    EXPECT_EQ(instrument.Memory().panels.at(0).pixels, pixels);
    EXPECT_EQ(instrument.Memory().panels.at(1).line1, "");

    JIG_Memory memory = {1, 0x20, 2, {7, 8}};
    EXPECT_EQ(JIG_WriteMemory(&memory), 0U);
    memory = {0, 0x21, 1, {}};
    EXPECT_EQ(JIG_ReadMemory(&memory), 0U);
    EXPECT_EQ(memory.data[0], 8);

    JIG_IOPort port = {1, 5, 77};
    EXPECT_EQ(JIG_ControlIOPort(&port), 0U);
    EXPECT_EQ(instrument.Memory().ports.at(5), 77U);
}

// A panel is read only as far as its record states, and only a whole one is sent.
TEST_F(Jig, ShowsAPanelOnlyAsLargeAsItsRecordStates) {
    constexpr uint32_t kWidth = ZR5_PANEL_WIDTH;
    constexpr uint32_t kHeight = ZR5_PANEL_HEIGHT;
    struct Case {
        const char* name;
        uint32_t width, height, bitCount;
        bool hasPixels;
        uint32_t expected;
    };
    const Case cases[] = {
        {"10 x 10", 10, 10, 16, true, 7009},        {"one line", kWidth, 1, 16, true, 7009},
        {"8 bits", kWidth, kHeight, 8, true, 7009}, {"without pixels", kWidth, kHeight, 16, false, 7009},
        {"24 bits", kWidth, kHeight, 24, true, 0},  {"the built-in picture", 0, 0, 0, false, 0},
    };
    for (const Case& panel : cases) {
        // White, and exactly as many bytes as the record states.
        sim::Bytes pixels(size_t{panel.width} * panel.height * panel.bitCount / 8, 0xFF);
        const ZR5_DisplayImage record = {
            "Done", "", 0, panel.width, panel.height, panel.bitCount, 0, panel.hasPixels ? pixels.data() : nullptr};
        EXPECT_EQ(JIG_DisplayImage(4, &record), panel.expected) << panel.name;
    }
    const std::vector<sim::Panel>& panels = instrument.Memory().panels;
    ASSERT_EQ(panels.size(), 2U) << "only those that were not refused";
    EXPECT_EQ(panels[0].pixels, sim::Bytes(kWidth * kHeight * 2, 0xFF)) << "white in RGB565";
    EXPECT_EQ(panels[1].pixels.size(), kWidth * kHeight * 2);
    EXPECT_EQ(panels[1].line1, "Done");
    EXPECT_NE(std::ranges::count(panels[1].pixels, 0xFF), std::ssize(panels[1].pixels)) << "not white alone";
}

TEST_F(Jig, FetchesTheBaseUnitsOwnData) {
    JIG_BaseUnitLog log{};
    JIG_WhiteReference white{};
    JIG_DirtData dirt{};
    uint32_t rate = 0;
    uint32_t status[8] = {};
    EXPECT_EQ(JIG_GetBaseUnitLog(In(7), &log), 0U);
    EXPECT_EQ(JIG_GetWhiteReference(&white), 0U);
    EXPECT_EQ(JIG_GetDirtData(&dirt), 0U);
    EXPECT_EQ(JIG_FinishSpeedRate(&rate), 0U);
    EXPECT_EQ(JIG_GetStatus(status), 0U);
    EXPECT_EQ(sim::Bytes(log.data, log.data + log.length), sim::CountingBytes(7, 300));
    EXPECT_THAT(white.data, ElementsAreArray(sim::CountingBytes(0, sizeof white.data)));
    EXPECT_THAT(dirt.value, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(rate, 1000U);
    EXPECT_EQ(status[0], 1U);
    EXPECT_EQ(sim::Motion{status[4]}, sim::Motion::Ready);
}

TEST_F(Jig, SendsProgramsWholeOrBlockByBlock) {
    const sim::Bytes first = sim::CountingBytes(1, 300);
    const sim::Bytes second = sim::CountingBytes(2, 256);
    EXPECT_EQ(JIG_NoticeProgramCode(first.data(), 300), 0U);
    EXPECT_EQ(instrument.Memory().program, sim::Slice(first, 0, 512));

    EXPECT_EQ(JIG_NoticeProgramCodeInit(second.data(), 256), 0U);
    EXPECT_EQ(JIG_NoticeProgramCodeExec(second.data(), In(256)), 1U);
    EXPECT_EQ(JIG_NoticeProgramCodeExec(second.data(), In(256)), 0U);
    EXPECT_EQ(instrument.Memory().program, sim::Slice(second, 0, 512));

    uint8_t result = 9;
    EXPECT_EQ(JIG_Sensor_UpdateProgram(&result, first.data(), 300), 0U);
    EXPECT_EQ(instrument.Memory().head.program, sim::Slice(first, 0, 512));
}

TEST_F(Jig, DrivesTheHeadToATileAndReadsIt) {
    uint8_t result = 9;
    const JIG_PositionCalibration run = {{0, 45, 3880, 0, 3882, 0}};
    uint32_t samples[3] = {};
    JIG_SensorPositionCalibration request = {2, 0, sizeof samples, samples};
    ASSERT_EQ(JIG_StartPositionCalibration(&run), 0U);
    ASSERT_EQ(WaitWhile(sim::Motion::CalibratingPosition), 0U);
    EXPECT_EQ(JIG_Sensor_PositionCalibration(&result, &request), 0U);
    EXPECT_EQ(samples[2], sim::PositionSampleAt(3882));

    const JIG_PulseDrive drive = {{1, static_cast<uint32_t>(sim::TileCentre(2)), 0, 130, 0}};
    JIG_SensorStatus status{};
    sim::Reading reading{};
    ASSERT_EQ(JIG_DrivePulse(&drive), 0U);
    ASSERT_EQ(WaitWhile(sim::Motion::Driving), 0U);
    EXPECT_EQ(JIG_Sensor_DoCalibration(&result, 0), 0U);
    EXPECT_EQ(JIG_Sensor_StartMeasure(&result, In<uint8_t>(2), In<uint16_t>(40)), 0U);
    EXPECT_EQ(JIG_Sensor_GetStatus(&result, &status), 0U);
    EXPECT_EQ(JIG_Sensor_GetMeasureData(&result, reading.data()), 0U);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status.MeasureDataSum, 1);
    EXPECT_EQ(reading, sim::TileReading(2));

    JIG_Position position{};
    EXPECT_EQ(JIG_GetPostion(&position), 0U);
    EXPECT_EQ(position.value3, drive.parameter[1]);
    EXPECT_EQ(JIG_GoHomeSensor(), 0U);
    EXPECT_EQ(JIG_GetPostion(&position), 0U);
    EXPECT_EQ(position.value3, 0);
}

// Judged as a measurement judges it: a reflectance may lie a little below 0, or above 1 where a paper or ink glows.
TEST_F(Jig, HandsOutOnlyReadingsThatASurfaceCanGive) {
    struct Case {
        const char* name;
        float reflectance;
        uint32_t expected;
    };
    const Case cases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 6021},
        {"-0.06", -0.06F, 6021},
        {"a million times white", 1e6F, 6021},
        {"1e30", 1e30F, 6021},
        {"-0.01, on black", -0.01F, 0},
        {"1.3, in the blue of a brightened paper", 1.3F, 0},
        {"3, where a fluorescent ink glows", 3, 0},
    };
    for (const Case& reading : cases) {
        const sim::Reading sent = {reading.reflectance};
        const sim::Bytes answer = sim::Join({sim::Words({0x0205, 0}), sim::Bytes(12), sim::Floats(sent)});
        instrument.Plan({.command = 0x0205, .kind = sim::ReplyFault::Kind::Replaced, .message = answer});
        uint8_t result = 9;
        sim::Reading record;
        record.fill(-1);
        EXPECT_EQ(JIG_Sensor_GetMeasureData(&result, record.data()), reading.expected) << reading.name;
        EXPECT_EQ(result, 0) << reading.name;
        const bool isHandedOut = reading.expected == 0;
        EXPECT_EQ(record[0], isHandedOut ? reading.reflectance : -1) << reading.name;
        EXPECT_EQ(record[1], isHandedOut ? 0 : -1) << reading.name;
    }
}

TEST_F(Jig, WritesAndReadsWhatTheHeadKeeps) {
    const auto factory = std::make_unique<JIG_SensorFactoryData>();
    EXPECT_EQ(JIG_Sensor_GetFactoryData(factory.get()), 0U);
    EXPECT_THAT(factory->block7, Each(7));
    factory->block7[0] = 1;
    EXPECT_EQ(JIG_Sensor_SetFactoryData(factory.get()), 0U);
    EXPECT_EQ(instrument.Memory().head.factoryBlock[0], 1);

    char written[] = "Lamp changed";
    std::vector<char> read(JIG_SUPPORT_DATA_SIZE);
    EXPECT_EQ(JIG_Sensor_ReadWriteSupportData(written, 1), 0U);
    EXPECT_EQ(JIG_Sensor_ReadWriteSupportData(read.data(), 0), 0U);
    EXPECT_STREQ(read.data(), written);
    EXPECT_EQ(JIG_Sensor_ReadWriteSupportData(nullptr, 0), 2081U);
    EXPECT_EQ(JIG_Sensor_DeleteSupportData(nullptr), 0U);
    EXPECT_EQ(instrument.Memory().head.supportData, "");

    uint8_t result = 9;
    JIG_SensorUniqueValue unique{};
    EXPECT_EQ(JIG_Sensor_ControlFirstMeasurementDay(In(0x31122520), 0), 0U);
    EXPECT_EQ(JIG_Sensor_GetUniqueValue(&result, &unique), 0U);
    EXPECT_THAT(unique.firstMeasurementDay, ElementsAre(0x20, 0x25, 0x12, 0x31));

    sim::Bytes bytes(JIG_LOG_SIZE);
    const JIG_SensorRawData raw = {1, 2, JIG_LOG_SIZE, bytes.data()};
    const JIG_SensorLogData log = {4, JIG_LOG_SIZE, bytes.data()};
    EXPECT_EQ(JIG_Sensor_GetRawData(&result, &raw), 0U);
    EXPECT_EQ(bytes, sim::CountingBytes(3, JIG_LOG_SIZE));
    EXPECT_EQ(JIG_Sensor_GetLogData(&result, &log), 0U);
    EXPECT_EQ(bytes, sim::CountingBytes(4, JIG_LOG_SIZE));
}

TEST_F(Jig, ReportsARefusalOfTheHead) {
    const auto refuse = [&](uint32_t command, const sim::Bytes& answer) {
        instrument.Plan({.command = command,
                         .kind = sim::ReplyFault::Kind::Replaced,
                         .message = sim::Join({sim::Words({command, 0}), answer})});
    };
    const auto factory = std::make_unique<JIG_SensorFactoryData>();
    refuse(0x0206, {1});
    EXPECT_EQ(JIG_Sensor_GetFactoryData(factory.get()), 7065U);
    refuse(0x0206, {1});
    EXPECT_EQ(JIG_Sensor_SetFactoryData(factory.get()), 7066U);
    refuse(0x0208, {1});
    EXPECT_EQ(JIG_Sensor_DeleteSupportData(nullptr), 7063U);
    refuse(0x0212, {1});
    EXPECT_EQ(JIG_Sensor_ControlFirstMeasurementDay(nullptr, 1), 7061U);
}

// Over a minute, nearly all of it asleep: each of the 210 readings takes three exchanges.
TEST_F(Jig, MeasuresEveryTile) {
    float results[JIG_TILE_COUNT][ZR5_RECORD_LENGTH] = {};
    ASSERT_EQ(JIG_TileMeasurement(results, JIG_TILE_COUNT), 0U);
    for (int tile = 0; tile < JIG_TILE_COUNT; ++tile)
        EXPECT_THAT(results[tile], Pointwise(FloatNear(1e-5), sim::TileReading(tile))) << tile;
}

TEST(JigSdkStatus, CanBeForced) {
    sim::Instrument instrument;
    DeviceListEntry device{};
    instrument.ServeTcp().copy(device.address, sizeof device.address - 1);
    static std::atomic<bool> isWaitingForSheet;
    isWaitingForSheet = false;
    ZR5_RegisterDeviceEventHandler([](uint32_t status, auto...) { isWaitingForSheet = status == SDK_WAIT_AUTHORITY; });
    ASSERT_EQ(ZR5_TAConnect(&device, "tool"), ZR5_OK);
    ASSERT_TRUE(Eventually([] { return isWaitingForSheet.load(); }));

    ZR5_Status status{};
    EXPECT_EQ(JIG_ChangeSDKStatus(SDK_WAIT_ERROR_FATAL), 0U);
    EXPECT_EQ(JIG_ChangeSDKStatus(-1), 8036U);
    EXPECT_EQ(ZR5_GetStatus(&status), ZR5_OK);
    EXPECT_EQ(status.sdkStatus, SDK_WAIT_ERROR_FATAL);
    EXPECT_EQ(JIG_ChangeSDKStatus(SDK_WAIT_AUTHORITY), 0U);
    EXPECT_EQ(ZR5_Disconnect(), ZR5_OK);
    ZR5_RegisterDeviceEventHandler(nullptr);
}

TEST(JigUtilities, NeedNoInstrument) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(JIG_CalcCheckSum(abc, 3), 0xFFFFFED9);
    EXPECT_EQ(JIG_CalcCheckSum(abc, 0), 0xFFFFFFFF);

    // The first pair of Sharma, Wu and Dalal's test data.
    const float lab1[] = {50, 2.6772F, -79.7751F};
    const float lab2[] = {50, 0, -82.7485F};
    float difference = 0;
    EXPECT_EQ(JIG_CalculateDeltaE2000(&difference, lab1, lab2), 0U);
    EXPECT_NEAR(difference, 2.0425, 1e-4);

    const ScratchDirectory scratch;
    const ZR5_BarcodeData written = {
        {'Z', 'R', '-', '5'}, "010", "CHART 7", 2, 1, 6, 1, {{2, 3, 6}}, 0, 0, 0, 0, 0, 0, ""};
    ZR5_BarcodeData read{};
    EXPECT_EQ(JIG_WriteBarcodeData("code.png", &written, In(1), In(4)), 0U);
    EXPECT_EQ(JIG_ReadBarcodeData(&read, "code.png"), 0U);
    EXPECT_STREQ(read.chartId, "CHART 7");
    EXPECT_EQ(read.areas[0].columns, 3U);
}

}  // namespace
