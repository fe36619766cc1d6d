// The checks on what the unit sends, and on what a caller asks to send.

#include <gmock/gmock.h>

#include "protocol/mechanismcommands.h"
#include "protocol/notices.h"
#include "protocol/passthrough.h"
#include "protocol/systemcommands.h"
#include "support/hex.h"

namespace {

// Gives the first error of a command's two stages: taking the reply in, then reading the result
// from it. The command is passed by value, so a reply set here does not reach the caller's object,
// and one command can serve several cases.
template <typename Command>
ErrorCode Judge(Command command, const char* reply) {
    const ErrorCode error = command.SetReply(Hex(reply));
    return error != kOk ? error : command.GetResult();
}

TEST(Replies, AreCheckedForLengthAndEcho) {
    // These stay without a reply, as Judge works on copies; the last cases rely on that when they
    // call GetResult directly.
    const CBaseCommand_0x0010 log(0);
    const CBaseCommand_0x0011 read({0, 0, 4, {}});
    const CBaseCommand_0x0105 capture({});
    const CBaseCommand_0x02xx sensor({0x02, {}});
    // A failure that the unit reports is mostly added to the command's base: status 0x66 (102) on
    // 0x0011 gives 10011102, and 0x012D (301) on 0x0108 gives 20108301, even with FFFF as its
    // echo. Lengths inside a reply are low byte first: 05000000 followed by four bytes is cut
    // short, while 411F0000 announces 8001 and is refused although all 8001 follow.
    const std::pair<ErrorCode, ErrorCode> cases[] = {
        {Judge(CBaseCommand_0x0000(), "00*39"), 10000002},
        {Judge(CBaseCommand_0x0000(), "01 00*39"), 10000003},
        {Judge(CBaseCommand_0x0000(), "00*41"), kOk},
        {Judge(CBaseCommand_0x0100(), "00010000 00*5"), 20100002},
        {Judge(capture, "05010000 00*5"), 20105003},
        {Judge(capture, "04010000 00*4"), 20105004},
        {Judge(CBaseCommand_0x0108(), "FFFF0000 2D010000"), 20108301},
        {Judge(CBaseCommand_0x0108(), "08010000 00*7279"), 20108002},
        {Judge(CBaseCommand_0x0108(), "09010000 00*7280"), 20108003},
        {Judge(log, "10000000 00000000 411F0000 00*8001"), 10010004},
        {Judge(log, "10000000 00000000 05000000 00*4"), 10010002},
        {Judge(read, "11000000 00000000 00000000 04000000 00*3"), 10011002},
        {Judge(read, "11000000 00000000 00000000 ED1F0000 00*8173"), 10011002},
        {Judge(read, "11000000 66000000 00000000 04000000"), 10011102},
        {Judge(sensor, "05020000 00000000 00"), kOk},
        {Judge(sensor, "02010000 00000000 00"), 30200003},
        {Judge(sensor, "02020000 000000"), 30200002},
        {Judge(sensor, "02020000 2D010000"), 30200004},
        {CBaseCommand_0x0101(0).GetResult(), 20101004},
        {capture.GetResult(), 20105005},
        {log.GetResult(), 10010005},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
}

TEST(Requests, ThatDoNotFitAreRefused) {
    Message request;
    const std::vector<JIG_LinePoint> points(510);
    // 509 points leave 12 of the 8192 bytes unused, too few for one more point.
    EXPECT_EQ(CBaseCommand_0x0106({}, std::span(points).first(509)).MakeRequest(request, 8192), kOk);
    EXPECT_EQ(request.size(), 8180U);
    EXPECT_EQ(CBaseCommand_0x0106({}, points).MakeRequest(request, 8192), 20106002U);
    EXPECT_EQ(CBaseCommand_0x0011({1, 0, 8173, {}}).MakeRequest(request, 8192), 10011001U);
    EXPECT_EQ(CBaseCommand_0x0005(PanelRequest::Result, {}, 0).MakeRequest(request, 8192), 10005001U);
    // The 8189 bytes alone would fit, so the limit also covers what the request puts around them.
    EXPECT_EQ(CBaseCommand_0x02xx({0x08, Message(8189)}).MakeRequest(request, 8192), 30200001U);
    EXPECT_EQ(CBaseCommand_0x0301().MakeRequest(request, 8192), 40301001U);
}

}  // namespace
