/*
 * Exercises what a CQuillmarCore remembers and reports about failures: its premeasurement error,
 * with number and text, and the log it writes beside a debug folder. The error tests set errors by
 * hand and read them back through the getters of the same core. The log test runs a Rig in a
 * scratch directory and reads the log once the rig is gone, because the closing lines come from
 * its destruction.
 */
#include <cerrno>
#include <filesystem>

#include "rig.h"
#include "support/scratchdirectory.h"

namespace {

using testing::HasSubstr;

TEST(PremeasurementError, TakesItsKindFromTheResultOrElseFromTheCaller) {
    // The caller passes the same kind in each case, so the differing numbers can only come from
    // the result.
    const std::pair<AlgoResult, int> cases[] = {{AlgoResult::SUCCESS, 0},          {AlgoResult::OUT_OF_MEMORY, 10},
                                                {AlgoResult::EXCEPTION, 11},       {AlgoResult::INVALID_PARAMETER, 11},
                                                {AlgoResult::FILE_WRITE_ERROR, 9}, {AlgoResult::INVALID_INPUT_IMAGE, 7},
                                                {AlgoResult::TM_SIZE_MISMATCH, 2}, {AlgoResult::TM_DENSITY_MISMATCH, 1},
                                                {AlgoResult::TM_DISTORTION, 3},    {AlgoResult::TM_MISMATCH, 3},
                                                {AlgoResult::FAILURE, 8}};
    CQuillmarCore core;
    for (const auto& [result, kind] : cases) {
        // A core keeps its first error, so without this the 10 of OUT_OF_MEMORY would stand for
        // the later cases too.
        core.ClearPremeasurementError();
        core.SetPremeasurementError(result, PREMEASURE_E_IMGPROC);
        EXPECT_EQ(core.PremeasureErrorCode(), kind);
    }
}

TEST(PremeasurementError, KeepsTheFirst) {
    CQuillmarCore core;
    // kCurrentErrno lets the core read errno itself, so nothing may come between this line and the
    // call.
    errno = EACCES;
    core.SetPremeasurementError(AlgoResult::FILE_WRITE_ERROR, PREMEASURE_E_UNEXPECTED, kCurrentErrno, "first.bmp");
    core.SetPremeasurementError(AlgoResult::OUT_OF_MEMORY, PREMEASURE_E_UNEXPECTED, ENOMEM, "second");
    int32_t number = 0;
    const char* text = nullptr;
    EXPECT_EQ(core.GetPremeasurementError(&number, &text), PREMEASURE_E_FILE_WRITE_ERROR);
    EXPECT_EQ(number, EACCES);
    EXPECT_STREQ(text, "first.bmp");
}

TEST(CoreLog, IsWrittenFromConstructionToDestructionWhenThereIsADebugFolder) {
    const ScratchDirectory scratch;
    // Without the folder a state has no name; the same function is asked again once a rig has
    // started beside the folder.
    EXPECT_EQ(GetSdkStateName(SDK_RUN_FEED), nullptr);
    std::filesystem::create_directory("DebugSDK");
    {
        Rig rig;
        EXPECT_STREQ(GetSdkStateName(11), "SDK_NOTYFY_PATCHCOUNT");
        EXPECT_EQ(GetPremeasureStatusName(6), nullptr);
        CQuillmarCore::ExceptionHandler(nullptr, "Somewhere");
    }
    // Read behind the rig's scope, as the destructor's own lines and the closing line must be in
    // the text.
    const std::string log = scratch.Read("$SDKLog_");
    for (const char* line : {"} CQuillmarCore::GetSystemInfo -> 2051\n", "  firmwareVersion: 1.20.0034\n",
                             "  serialNumber: \"1000a2b7\"\n", "CommandCode = 0300, Level = 1, jobID = 0,",
                             "} CQuillmarCore::Connect -> 0\n", "In:Somewhere\nType: other\n",
                             "(CQuillmarCore destructor end)\n", " Log closed."})
        EXPECT_THAT(log, HasSubstr(line));
}

}  // namespace
