/*
 * Passes exceptions of several kinds to ExceptionHandler and checks both of its effects: the
 * AlgoResult that it returns and the entry that it leaves in the diagnostics log. The log is read
 * back only after the calls, so it holds their entries together.
 */
#include "diagnostics/exceptionhandler.h"

#include <gmock/gmock.h>

#include "support/scratchdirectory.h"

namespace {

using testing::HasSubstr;

AlgoResult HandleOpenCvError(int code) { return ExceptionHandler(cv::Exception(code, "why", "f", "file", 1), "Where"); }

TEST(ExceptionHandler, TurnsEachKindIntoItsResultAndReportsIt) {
    const ScratchDiagnostics diagnostics;
    const std::bad_alloc noMemory;
    const std::runtime_error other("the reason");

    EXPECT_EQ(HandleOpenCvError(cv::Error::StsBadArg), AlgoResult::INVALID_PARAMETER);
    EXPECT_EQ(HandleOpenCvError(cv::Error::StsNoMem), AlgoResult::OUT_OF_MEMORY);
    // StsAssert has no result of its own and falls back to EXCEPTION, as does a null exception
    // pointer below.
    EXPECT_EQ(HandleOpenCvError(cv::Error::StsAssert), AlgoResult::EXCEPTION);
    EXPECT_EQ(ExceptionHandler(&noMemory, "Where"), AlgoResult::OUT_OF_MEMORY);
    EXPECT_EQ(ExceptionHandler(&other, "Where"), AlgoResult::EXCEPTION);
    EXPECT_EQ(ExceptionHandler(nullptr, "Where"), AlgoResult::EXCEPTION);

    EXPECT_THAT(diagnostics.Log(), HasSubstr("In:Where\nType: \"std::runtime_error\"\nWhat: the reason\n"));
    EXPECT_THAT(diagnostics.Log(), HasSubstr("Type: other\n"));
    EXPECT_THAT(diagnostics.Log(), HasSubstr("ExceptionHandler(Where) -> OUT_OF_MEMORY\n"));
}

}  // namespace
