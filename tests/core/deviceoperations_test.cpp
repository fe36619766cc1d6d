// What the device operations bring back from the instrument, and leave in it.

#include "rig.h"
#include "simulator/instrument/tiles.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Kind = sim::ReplyFault::Kind;

TEST(DeviceOperations, IdentifyTheInstrument) {
    Rig rig;
    uint8_t result = 9;
    // Sets the date that is read back below. The bytes go out low first, 20 25 12 31, which is 31
    // December 2025.
    ASSERT_EQ(rig.core.Sensor_ControlFirstMeasurementDay(result, 0x31122520, FirstDayMode::Write), kOk);

    ZR5_SystemInfo info;
    ASSERT_EQ(rig.core.GetSystemInfo(info), kOk);
    EXPECT_THAT(info.sdkVersion, ElementsAre(1, 31, 5));
    // The unit sends its version as 01 20 00 34, with decimal digits in hex, and the three numbers
    // 1, 20 and 34 are made from those four bytes.
    EXPECT_THAT(info.firmwareVersion, ElementsAre(1, 20, 34));
    EXPECT_EQ(TextOf(info.productCode), "9A51");
    EXPECT_EQ(TextOf(info.serialNumber), "1000a2b7");
    EXPECT_THAT(info.macAddress, ElementsAreArray(Hex("02005E1000B7")));
    EXPECT_THAT(info.factoryCalibrationDate, ElementsAre(2024, 3, 15));
    EXPECT_THAT(info.firstMeasurementDate, ElementsAre(2025, 12, 31));
    EXPECT_STREQ(info.productName, "VORELT SANDRIK ZR-5");

    rig.core.Disconnect();
    // 2051 is the number that Sensor_GetUniqueValue gives without a connection. The record is
    // cleared as well, so a caller cannot mistake the earlier version for a current one.
    EXPECT_EQ(rig.core.GetSystemInfo(info), 2051U);
    EXPECT_THAT(info.firmwareVersion, ElementsAre(0, 0, 0));
}

// Asked again, a unit that has left a question unanswered would make the host wait as long for each further one.
TEST(DeviceOperations, AskAUnitNothingMoreOfWhoItIsOnceItLeavesAQuestionUnanswered) {
    constexpr uint32_t kFactoryData = 0x0001;
    constexpr uint32_t kHeadsUniqueValue = 0x0216;
    Rig rig;
    rig.instrument.Plan({.command = kFactoryData, .kind = Kind::Missing});
    // Drops the requests from connecting, which would otherwise be counted among the questions of
    // GetSystemInfo.
    rig.instrument.TakeRequests();

    ZR5_SystemInfo info{};
    EXPECT_EQ(rig.clock.InAHurry([&] { return rig.core.GetSystemInfo(info); }), 4101U);
    std::vector<uint32_t> asked;
    for (const sim::Bytes& request : rig.instrument.TakeRequests()) asked.push_back(sim::WordAt(request, 0));
    // Without this check the next one would also pass if the core had asked nothing at all.
    EXPECT_THAT(asked, testing::Contains(kFactoryData));
    EXPECT_THAT(asked, testing::Not(testing::Contains(kHeadsUniqueValue)));
}

TEST(DeviceOperations, ReadBackWhatTheyWroteToTheBaseUnit) {
    Rig rig;
    // The number after the setting is the complement of the sum of its bytes: 49 + 46 + 50 + 9 =
    // 154, so 0xFFFFFF65.
    JIG_NetworkSetting network = {{"1.2", {9}}, ~uint32_t{'1' + '.' + '2' + 9}};
    ASSERT_EQ(rig.core.AccessNetworkSetting(network, AccessMode::Write), kOk);
    // Cleared so that the address checked below can only have come from the unit.
    network = {};
    ASSERT_EQ(rig.core.AccessNetworkSetting(network, AccessMode::Read), kOk);
    EXPECT_STREQ(network.setting.address, "1.2");
    EXPECT_EQ(rig.core.AccessNetworkSetting(network, AccessMode::ErrorTest), 10002101U);

    JIG_Memory memory = {1, 0x20, JIG_MEMORY_DATA_SIZE, {}};
    const sim::Bytes content = sim::CountingBytes(3, JIG_MEMORY_DATA_SIZE);
    std::copy(content.begin(), content.end(), memory.data);
    ASSERT_EQ(rig.core.WriteMemory(memory), kOk);
    memory = {4, 0x20, JIG_MEMORY_DATA_SIZE, {}};
    ASSERT_EQ(rig.core.ReadMemory(memory), kOk);
    // ReadMemory fills the whole record, the mode included, so the 4 that was passed in is gone.
    // To read again, a caller has to set it anew.
    EXPECT_EQ(memory.mode, 0U);
    EXPECT_THAT(memory.data, ElementsAreArray(content));

    JIG_IOPort port = {1, 5, 77};
    ASSERT_EQ(rig.core.ControlIOPort(port), kOk);
    // Mode 0 reads the port that mode 1 has just written, and the value comes back in parameter2.
    port = {0, 5, 0};
    ASSERT_EQ(rig.core.ControlIOPort(port), kOk);
    EXPECT_EQ(port.parameter2, 77U);
    port.mode = 9;
    EXPECT_EQ(rig.core.ControlIOPort(port), 10012101U);
    // After a refusal, both parameters are cleared, so the 77 of the previous call does not
    // linger.
    EXPECT_EQ(port.parameter1 + port.parameter2, 0U);

    JIG_JobRequest job = {0, "Proofs", 3};
    ASSERT_EQ(rig.core.SetJobList(job), kOk);
    const JIG_JobList list = rig.core.Buffer().GetJobList();
    // SetJobList writes the number of the new job into the caller's record, and the list in the
    // core's buffer holds the job under that same number.
    EXPECT_EQ(job.jobID, 1U);
    EXPECT_THAT((std::array{list.count, list.jobs[0].jobID, list.jobs[0].pageCount}), ElementsAre(1, 1, 3));
}

TEST(DeviceOperations, FetchTheBaseUnitsOwnData) {
    Rig rig;
    JIG_BaseUnitLog log{};
    JIG_WhiteReference white{};
    JIG_DirtData dirt{};
    uint32_t rate = 0;
    ASSERT_EQ(rig.core.GetBaseUnitLog(7, log), kOk);
    ASSERT_EQ(rig.core.GetWhiteReference(white), kOk);
    ASSERT_EQ(rig.core.GetDirtData(dirt), kOk);
    // The rate is handed back through the pointer, which may be null when it is not wanted, as in
    // the table of commands.
    ASSERT_EQ(rig.core.SpeedRate(SpeedRateMode::Finish, &rate), kOk);
    EXPECT_EQ(sim::Bytes(log.data, log.data + log.length), sim::CountingBytes(7, 300));
    EXPECT_THAT(white.data, ElementsAreArray(sim::CountingBytes(0, 7276)));
    EXPECT_THAT(dirt.value, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(rate, 1000U);
}

TEST(DeviceOperations, ExchangeDataWithTheHeadWithinTheCallersBuffers) {
    Rig rig;
    uint8_t result = 9;
    sim::Bytes raw(9000);
    ASSERT_EQ(rig.core.Sensor_GetRawData(result, {1, 2, 9000, raw.data()}), kOk);
    EXPECT_EQ(raw, sim::CountingBytes(3, 9000));

    // Filled with 0xFF so that leftovers would show: the log has 404 bytes, and the comparison
    // covers all 8000 of the buffer.
    sim::Bytes log(8000, 0xFF);
    ASSERT_EQ(rig.core.Sensor_GetLogData(result, {9, 8000, log.data()}), kOk);
    EXPECT_EQ(log, sim::Slice(sim::CountingBytes(9, 404), 0, 8000));
    // One byte less than the 8000 that a log may need is refused with 2048, even though this log
    // would fit.
    EXPECT_EQ(rig.core.Sensor_GetLogData(result, {9, 7999, log.data()}), 2048U);

    // All 8000 characters are used, with no terminating zero, so the length cannot come from the
    // text. Reading needs a buffer and refuses null with 2081, whereas Delete takes null.
    std::vector<char> written(8000, 'x');
    std::vector<char> read(8000);
    ASSERT_EQ(rig.core.Sensor_SupportData(result, written.data(), SupportDataMode::Write), kOk);
    ASSERT_EQ(rig.core.Sensor_SupportData(result, read.data(), SupportDataMode::Read), kOk);
    EXPECT_EQ(read, written);
    EXPECT_EQ(rig.core.Sensor_SupportData(result, nullptr, SupportDataMode::Read), 2081U);

    const auto factory = std::make_unique<JIG_SensorFactoryData>();
    ASSERT_EQ(rig.core.Sensor_FactoryData(result, *factory, AccessMode::Read), kOk);
    EXPECT_THAT(factory->block7, testing::Each(7));
    // Reading asks the head for block 7 alone, so the block after it keeps the zero that
    // make_unique gave it.
    EXPECT_EQ(factory->block8[0], 0);
}

TEST(DeviceOperations, ReportAnAnswerOfTheHeadThatDoesNotFit) {
    Rig rig;
    uint8_t result = 9;
    // Builds a whole reply: the command, a result of 0 from the base unit, then the given bytes as
    // the head's answer. For 0x0203 and 01 that is 03020000 00000000 01.
    const auto answerWith = [&](uint32_t command, const char* answer) {
        rig.instrument.Plan({.command = command,
                             .kind = Kind::Replaced,
                             .message = sim::Join({sim::Words({command, 0}), Hex(answer)})});
    };
    // With a head result of 0, measured data must follow in full; 619 bytes and a single byte are
    // both turned down.
    for (const char* answer : {"00*619", "00"}) {
        answerWith(0x0205, answer);
        EXPECT_EQ(rig.core.Sensor_GetMeasureData(result, {}), 2044U) << answer;
    }
    // The head's result is 3 this time, so no data is expected behind it. The call succeeds and
    // passes the 3 on, which leaves the caller to look at the result as well as at the error code.
    answerWith(0x0205, "0300");
    EXPECT_EQ(rig.core.Sensor_GetMeasureData(result, {}), kOk);
    EXPECT_EQ(result, 3);

    const auto factory = std::make_unique<JIG_SensorFactoryData>();
    // The first answer names the right block, 7, but is one byte short of its 2512; the second has
    // the full length but names block 11.
    for (const char* answer : {"00070000 00*2511", "000B0000 00*2512"}) {
        answerWith(0x0206, answer);
        EXPECT_EQ(rig.core.Sensor_FactoryData(result, *factory, AccessMode::Read), 2070U);
    }
    // Here even the head's result byte is missing. That has a general number, while the two calls
    // after it get one byte and report numbers of their own.
    answerWith(0x0202, "");
    EXPECT_EQ(rig.core.Sensor_DoCalibration(result, 0), 30200004U);
    answerWith(0x0203, "01");
    EXPECT_EQ(rig.core.Sensor_StartMeasure(result, 2, 0), 2093U);
    answerWith(0x0212, "01");
    EXPECT_EQ(rig.core.Sensor_ControlFirstMeasurementDay(result, 0, FirstDayMode::Reset), 2076U);
}

TEST(DeviceOperations, ReadThePositionCalibrationPageByPage) {
    Rig rig;
    ASSERT_EQ(rig.core.StartPositionCalibration({{0, 45, 500, 0, 5000, 0}}), kOk);
    std::vector<uint32_t> expected;
    // Both ends count, so 500 to 5000 makes 4501 samples.
    for (int pulse = 500; pulse <= 5000; ++pulse) expected.push_back(sim::PositionSampleAt(pulse));

    uint8_t result = 9;
    std::vector<uint32_t> samples(4501);
    // The third field is the room in bytes, at four for each sample, and not the number of
    // samples.
    JIG_SensorPositionCalibration request = {2, 0, 4501 * 4, samples.data()};
    ASSERT_EQ(rig.core.Sensor_PositionCalibration(result, request), kOk);
    EXPECT_EQ(samples, expected);

    rig.instrument.Plan(
        {.command = 0x0204, .kind = Kind::Replaced, .message = Hex("04020000 00000000 01"), .after = 1});
    EXPECT_EQ(rig.core.Sensor_PositionCalibration(result, request), 2042U);

    // Room for 4500 samples is one too few. The call fails, but count still tells how many there
    // are, so a caller can come back with a larger buffer.
    request = {2, 0, 4500 * 4, samples.data()};
    EXPECT_EQ(rig.core.Sensor_PositionCalibration(result, request), 2039U);
    EXPECT_EQ(request.count, 4501);

    // Of 12,000 samples five pages are read, so room for those is enough.
    rig.instrument.Plan(
        {.command = 0x0204, .kind = Kind::Replaced, .message = Hex("04020000 00000000 0700E02E 01*8000"), .times = 5});
    // A page holds 8000 bytes, or 2000 samples, so five pages make 10,000. The planned answer
    // claims E02E, which is 0x2EE0 or 12,000, and count keeps that number although fewer samples
    // are stored.
    samples.assign(10'000, 0);
    request = {2, 0, 10'000 * 4, samples.data()};
    EXPECT_EQ(rig.core.Sensor_PositionCalibration(result, request), kOk);
    EXPECT_EQ(request.count, 12'000);
    EXPECT_THAT(samples, testing::Each(0x01010101U));
}

TEST(DeviceOperations, DriveTheHeadToATileAndReadIt) {
    // Movement and reading each take 300 ms, so the polls below have something to wait for.
    Rig rig(ZR5_DEVICE_NETWORK, {.timing = {.move = 300ms, .reading = 300ms}});
    ASSERT_EQ(rig.core.DrivePulse({{1, static_cast<uint32_t>(sim::TileCentre(2)), 0, 130, 0}}), kOk);
    ASSERT_EQ(rig.core.PollingStatus(Mecha::Driving, MechaWait::While, 30s), kOk);

    uint8_t result = 9;
    JIG_SensorStatus status{};
    sim::Reading reading{};
    ASSERT_EQ(rig.core.Sensor_StartMeasure(result, 2, 40), kOk);
    // The status is looked at only after a successful call. A ControlStatus of 0 means that the
    // reading is over and its data can be fetched.
    ASSERT_TRUE(
        Eventually([&] { return rig.core.Sensor_GetStatus(result, status) == kOk && status.ControlStatus == 0; }));
    ASSERT_EQ(rig.core.Sensor_GetMeasureData(result, reading), kOk);
    EXPECT_EQ(status.MeasureDataSum, 1);
    EXPECT_EQ(reading, sim::TileReading(2));
}

// The byte after the command word tells the kind of a block: 0 for the first, 1 for one in
// between, 2 for the last. A request that consists of the command alone has no such byte, so none
// may be in the list when this is called.
std::vector<uint8_t> BlockKinds(sim::Instrument& instrument) {
    std::vector<uint8_t> kinds;
    for (const sim::Bytes& request : instrument.TakeRequests()) kinds.push_back(request[4]);
    return kinds;
}

TEST(DeviceOperations, EndAProgramOfWholeBlocksWithAnEmptyOne) {
    Rig rig;
    // 512 bytes are exactly two blocks of 256 for the base unit and one of 512 for the head. No
    // block is left over to be the last, so an empty one follows: it makes three blocks, or 768
    // bytes, and two blocks, or 1024 bytes.
    const sim::Bytes program = sim::CountingBytes(1, 512);
    uint8_t result = 9;
    ASSERT_EQ(rig.core.NoticeProgramCode(program), kOk);
    EXPECT_THAT(BlockKinds(rig.instrument), ElementsAre(0, 1, 2));
    ASSERT_EQ(rig.core.Sensor_UpdateProgram(result, program), kOk);
    EXPECT_THAT(BlockKinds(rig.instrument), ElementsAre(0, 2));
    EXPECT_EQ(rig.instrument.Memory().program, sim::Slice(program, 0, 768));
    EXPECT_EQ(rig.instrument.Memory().head.program, sim::Slice(program, 0, 1024));
}

TEST(DeviceOperations, ReportAFailedProgramBlockAndSendItAgain) {
    Rig rig;
    const sim::Bytes program = sim::CountingBytes(1, 600);
    // Exec sends one block per call and needs Init before it, which sets the size and the starting
    // point.
    EXPECT_EQ(rig.core.NoticeProgramCodeExec(program), 10014001U) << "not prepared";
    ASSERT_EQ(rig.core.NoticeProgramCodeInit(program.size()), kOk);
    rig.instrument.Plan({.command = 0x0014, .result = 301, .after = 1});
    // 600 bytes make three blocks. The first gives 1, for more to come; the second is refused with
    // 301; the same block sent again gives 1; the third gives 0 and ends the transfer, so a
    // further call finds nothing prepared.
    for (const ErrorCode expected : {1, 10014301, 1, 0, 10014001})
        EXPECT_EQ(rig.core.NoticeProgramCodeExec(program), expected);
    // Three blocks of 256 in the right order show that the repeated block was neither skipped nor
    // stored twice.
    EXPECT_EQ(rig.instrument.Memory().program, sim::Slice(program, 0, 768));
}

}  // namespace
