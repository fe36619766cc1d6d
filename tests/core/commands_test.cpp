// Every device operation of the core: the bytes that it sends, and the numbers with which it fails.

#include <functional>

#include "rig.h"

namespace {

using Operation = std::function<ErrorCode(CQuillmarCore&)>;
using Core = CQuillmarCore&;

// A row serves the three tests below: it runs against a unit that accepts it, against one that
// refuses it, and on a core without a connection. The second test runs a row twice, so run must be
// repeatable.
struct Command {
    Operation run;
    // Hex text of the whole message, where 00*13 stands for thirteen zero bytes. The first word is
    // the command, low byte first, as are the words after it: the date 0x26122620 goes out as 20
    // 26 12 26.
    const char* request;
    // Belongs to the method called, not to the command sent: SetApplicationID gives 2007 for
    // commands 3 and 9 alike, while ReadMemory and WriteMemory share command 0x11 and give 2014
    // and 2015.
    ErrorCode notConnected;
    uint32_t refusal;   // a result that the unit may give
    // Where the operation has a number for the refusal, its last three digits repeat it: 202 to
    // command 0x0001 becomes 10001202. GetInformation has none for 201, so its row expects
    // 10000005, the same as for an unknown result. MovePositionPixel expects kOk for both.
    ErrorCode refused;  // what that becomes
    // The number for a result of 205, which is no row's refusal. It ends in 005 or 006, except
    // where the operation reports kOk.
    ErrorCode unknownResult;
};

// The records of the table. Each call gets a copy of its own.
template <typename Record, typename Call>
Operation With(Record record, Call call) {
    // Capturing by value keeps the record and the call inside the Operation, which stays in the
    // table long after the arguments of With have gone.
    return [=](Core core) {
        // Operations may write their answers into the record, and a row is run more than once.
        // Without a fresh copy, the answer of one run could become the request of the next. The
        // captured record is also const in here, while the calls want a reference that they can
        // change.
        Record copy = record;
        return call(core, copy);
    };
}

// The Sensor_ methods hand back a result byte of the head; the rows give it a place to land and do
// not look at it.
Operation Sensor(const std::function<ErrorCode(Core, uint8_t&)>& call) { return With(uint8_t{0}, call); }

// The bytes differ from field to field, so a swapped field shows in the comparison. The empty
// second field goes out as 00000000 between 41424344 and 01020304; the last starts with 0B and is
// filled up with 7321 zeros.
constexpr JIG_FactoryData kFactory = {{'A', 'B', 'C', 'D'}, {}, {1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}, {11}};
// The last number is the complement of the sum of the bytes before it: 0x31 + 0x2E + 0x32 + 9 =
// 0x9A, and ~0x9A is 0xFFFFFF65, sent as 65FFFFFF. A change to the address or the 9 means working
// it out again, in the request too.
constexpr JIG_NetworkSetting kNetwork = {{"1.2", {9}}, 0xFFFFFF65};
// Each text fills 26 bytes on the wire: AB and 24 zeros, then C and 25. The image pointer may be
// null because the row asks for MessageOnly, whose request ends after the texts.
constexpr ZR5_DisplayImage kTexts = {"AB", "C", 0, 0, 0, 0, 0, nullptr};
// Shorter than one block, so it goes out as a single one, filled up with zeros to 256 bytes for
// the base unit and to 512 for the head. The 02 ahead of it in both requests marks the last block;
// that the program is also two bytes long is a coincidence.
constexpr std::array<uint8_t, 2> kProgram = {0xAA, 0xBB};

// The line refers to its point by address, so both must live until StartLineMeasurement returns,
// as these locals do. On the wire the point itself follows the eight words of the line in place of
// the pointer.
ErrorCode MeasureOnePoint(Core core) {
    // The first two numbers travel as floats: 100 is 0x42C80000 and 2 is 0x40000000, hence
    // 0000C842 00000040 in the request.
    JIG_LinePoint point = {100, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    JIG_LineMeasurement line = {1, 130, 150, 1, 0, 65, 1, 1, &point};
    return core.StartLineMeasurement(line);
}

// clang-format off
const std::vector<Command> kCommands = {
    {With(JIG_Information{}, [](Core c, auto& r) { return c.GetInformation(r); }),
     "00000000", 2004, 201, 10000005, 10000005},
    {With(kFactory, [](Core c, auto& r) { return c.AccessFactoryData(r, AccessMode::Read); }),
     "01000000 00000000", 2005, 111, 10001111, 10001005},
    {With(kFactory, [](Core c, auto& r) { return c.AccessFactoryData(r, AccessMode::Write); }),
     "01000000 01000000 41424344 00000000 01020304 05060708090A 0B 00*7321", 2005, 202, 10001202, 10001005},
    {With(kNetwork, [](Core c, auto& r) { return c.AccessNetworkSetting(r, AccessMode::Read); }),
     "02000000 00000000", 2006, 106, 10002106, 10002005},
    {With(kNetwork, [](Core c, auto& r) { return c.AccessNetworkSetting(r, AccessMode::Write); }),
     "02000000 01000000 312E32 00*13 09 00*15 65FFFFFF", 2006, 302, 10002302, 10002005},
    {[](Core c) { return c.SetApplicationID("AAAAAAAAAAAAAAAAAAAAxyz", ConnectionRole::Application); },
     "03000000 41*20", 2007, 201, 10003005, 10003005},
    {With(JIG_JobRequest{0, "Job", 3}, [](Core c, auto& r) { return c.SetJobList(r); }),
     "04000000 00000000 4A6F62 00*13 03000000", 2008, 201, 10004201, 10004005},
    {With(JIG_JobRequest{1, "Job", 3}, [](Core c, auto& r) { return c.SetJobList(r); }),
     "04000000 01000000", 2008, 202, 10004202, 10004005},
    {[](Core c) { return c.DisplayImage(PanelRequest::MessageOnly, kTexts); },
     "05000000 00000000 4142 00*24 43 00*25", 2009, 301, 10005301, 10005005},
    {[](Core c) { return c.SpeedRate(SpeedRateMode::Finish, nullptr); },
     "06000000 01000000", 2010, 102, 10006102, 10006005},
    {[](Core c) { return c.LockDevice(LockMode::Lock); }, "07000000 01000000", 2011, 201, 10007201, 10007005},
    {[](Core c) { return c.FirstStartupDate(StartupDateMode::Set, 0x26122620); },
     "08000000 00000000 20261226", 2012, 102, 10008102, 10008005},
    {[](Core c) { return c.FirstStartupDate(StartupDateMode::Delete); },
     "08000000 01000000", 2012, 201, 10008201, 10008005},
    {[](Core c) { return c.SetApplicationID("AB", ConnectionRole::Factory); },
     "09000000 4142 00*18", 2007, 201, 10009201, 10009005},
    {With(JIG_BaseUnitLog{}, [](Core c, auto& r) { return c.GetBaseUnitLog(2, r); }),
     "10000000 02000000", 2013, 301, 10010301, 10010006},
    {With(JIG_Memory{2, 0x100, 3, {7}}, [](Core c, auto& r) { return c.ReadMemory(r); }),
     "11000000 02000000 00010000 03000000", 2014, 103, 10011103, 10011005},
    {[](Core c) { return c.WriteMemory({3, 0x100, 3, {7, 8, 9, 10}}); },
     "11000000 03000000 00010000 03000000 070809", 2015, 301, 10011301, 10011005},
    {With(JIG_IOPort{2, 5, 6}, [](Core c, auto& r) { return c.ControlIOPort(r); }),
     "12000000 02000000 05000000", 2016, 103, 10012103, 10012005},
    {With(JIG_IOPort{1, 5, 6}, [](Core c, auto& r) { return c.ControlIOPort(r); }),
     "12000000 01000000 05000000 06000000", 2016, 201, 10012201, 10012005},
    {[](Core c) { return c.UpdateProgram(ProgramMode::Update, 9); },
     "13000000 00000000 09000000", 2017, 303, 10013303, 10013005},
    {[](Core c) { return c.UpdateProgram(ProgramMode::Reboot); }, "13000000 01000000", 2017, 101, 10013101, 10013005},
    {[](Core c) { return c.NoticeProgramCode(kProgram); },
     "14000000 02000000 AABB 00*254", 2018, 302, 10014302, 10014005},
    {[](Core c) { return c.SetRepresentativeVersion(1, 2); },
     "15000000 01000000 02000000", 2019, 302, 10015302, 10015005},
    {[](Core c) { return c.InitializeFileSystem(); }, "16000000", 2020, 301, 10016301, 10016005},
    {[](Core c) { return c.InitializeMeasurementSheets(); }, "17000000", 2021, 302, 10017302, 10017005},
    {[](Core c) { return c.GoHomeSensor(); }, "00010000", 2022, 201, 20100201, 20100005},
    {[](Core c) { return c.ControlSheet(0); }, "01010000 00000000", 2023, 202, 20101202, 20101005},
    {[](Core c) { return c.MovePositionPixel({{1, 2, 3, 4, 5, 6}}); },
     "02010000 01000000 02000000 03000000 04000000 05000000 06000000", 2024, 201, kOk, kOk},
    {[](Core c) { return c.DrivePulse({{1, 2, 3, 4, 5}}); },
     "03010000 01000000 02000000 03000000 04000000 05000000", 2025, 106, 20103106, 20103005},
    {With(JIG_Position{7, 0, 0, 0, 0, 0}, [](Core c, auto& r) { return c.GetPostion(r); }),
     "04010000 07000000", 2026, 301, 20104301, 20104005},
    {[](Core c) { return c.StartCapture({0, 120, 3, 4}); },
     "05010000 00000000 78000000 03000000 04000000", 2027, 1, 20105001, 20105006},
    {MeasureOnePoint,
     "06010000 01000000 82000000 96000000 01000000 00000000 41000000 01000000 01000000 "
     "0000C842 00000040 0102030405060708", 2028, 204, 20106204, 20106006},
    {[](Core c) { return c.StopLineMeasurement(); }, "06010000 03000000 00*28", 2028, 1, 20106001, 20106006},
    {[](Core c) { return c.StartPositionCalibration({{0, 45, 2500, 0, 5000, 0}}); },
     "07010000 00000000 2D000000 C4090000 00000000 88130000 00000000", 2029, 202, 20107202, 20107005},
    {With(JIG_WhiteReference{}, [](Core c, auto& r) { return c.GetWhiteReference(r); }),
     "08010000", 2030, 201, 20108201, 20108005},
    {With(JIG_DirtData{}, [](Core c, auto& r) { return c.GetDirtData(r); }), "09010000", 2067, 301, 20109301, 20109005},

    {Sensor([](Core c, uint8_t& r) { JIG_SensorStatus status; return c.Sensor_GetStatus(r, status); }),
     "00020000", 2031, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_DoCalibration(r, 1); }),
     "02020000 01", 2033, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_StartMeasure(r, 2, 0x0128); }),
     "03020000 02 00 2801", 2035, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { JIG_SensorPositionCalibration q = {1, 0, 0, nullptr}; return c.Sensor_PositionCalibration(r, q); }),
     "04020000 01", 2037, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_GetMeasureData(r, {}); }),
     "05020000 00 01", 2043, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { JIG_SensorFactoryData d{}; return c.Sensor_FactoryData(r, d, AccessMode::Read); }),
     "06020000 00 07", 2068, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { JIG_SensorFactoryData d{}; d.block7[0] = 9; return c.Sensor_FactoryData(r, d, AccessMode::Write); }),
     "06020000 01 07 0000 09 00*2511", 2068, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { char text[] = "AB"; return c.Sensor_SupportData(r, text, SupportDataMode::Write); }),
     "08020000 01000000 4142 00*7998", 2078, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_SupportData(r, nullptr, SupportDataMode::Delete); }),
     "08020000 02", 2078, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_GetRawData(r, {3, 0x0102, 0, nullptr}); }),
     "0C020000 03000000 02010000", 2045, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { uint8_t log[8000]; return c.Sensor_GetLogData(r, {9, sizeof log, log}); }),
     "10020000 09", 2047, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_ControlFirstMeasurementDay(r, 0x26122620, FirstDayMode::Write); }),
     "12020000 00000000 20261226", 2073, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { return c.Sensor_UpdateProgram(r, kProgram); }),
     "13020000 02000000 AABB 00*510", 2049, 301, 30200301, 30200005},
    {Sensor([](Core c, uint8_t& r) { JIG_SensorUniqueValue u; return c.Sensor_GetUniqueValue(r, u); }),
     "16020000", 2051, 301, 30200301, 30200005},
};
// clang-format on

TEST(Commands, GoOutInTheirLayoutsAndSucceed) {
    // One rig serves the whole table, so what a row leaves in the unit is still there for the rows
    // after it.
    Rig rig;
    rig.instrument.InsertSheet({.scanner = SmallChart()});
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.request);
        EXPECT_EQ(command.run(rig.core), kOk);
        // TakeRequests also empties the list, so a row finds what was sent since the one before.
        // Comparing the last request leaves an operation free to send others ahead of it.
        const std::vector<sim::Bytes> requests = rig.instrument.TakeRequests();
        // Has to end the test on failure, because back() of an empty vector is undefined.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back(), Hex(command.request));
        // Some rows set the unit moving, GoHomeSensor for one. Waiting for it to come to rest
        // keeps a row from running into the movement of its predecessor. The comparison relies on
        // the order of sim::Motion, where the states up to SheetInPlace count as rest.
        ASSERT_TRUE(Eventually([&] { return rig.instrument.CurrentStatus().motion <= sim::Motion::SheetInPlace; }));
    }
}

TEST(Commands, NumberTheUnitsRefusals) {
    Rig rig;
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.request);
        // The plan is matched by command code, which is taken from the row's own request so that
        // the two cannot drift apart. For reading the factory data, 111 must come back as 10001111
        // and then 205 as 10001005.
        const uint32_t code = CodeOf(Hex(command.request));
        rig.instrument.Plan({.command = code, .result = command.refusal});
        EXPECT_EQ(command.run(rig.core), command.refused);
        rig.instrument.Plan({.command = code, .result = 205});
        EXPECT_EQ(command.run(rig.core), command.unknownResult);
    }
}

TEST(Commands, EachSayNotConnectedWithTheirOwnNumber) {
    // This core has never been connected, so the number has to come from the core itself. The
    // request is added to the message because rows may share a number, as both rows of SetJobList
    // do with 2008.
    CQuillmarCore core;
    for (const Command& command : kCommands) EXPECT_EQ(command.run(core), command.notConnected) << command.request;
}

}  // namespace
