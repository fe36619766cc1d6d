// The group that a host reads for each internal code. Most of these codes no call can be made to give, so the table is
// checked here, beneath the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "lasterror.h"
#include "zr5sdk/types.h"

namespace {

/// One internal code, or all from `first` to `last`.
struct Members {
    Members(uint32_t only) : first(only), last(only) {}  // NOLINT(google-explicit-constructor): a table of numbers
    Members(uint32_t from, uint32_t to) : first(from), last(to) {}

    uint32_t first;
    uint32_t last;
};

struct Row {
    uint32_t group;
    std::vector<Members> members;
};

// The groups in their search order, as hosts know them. 2002, 2011 and 3001 stand in two rows.
const std::vector<Row> kGroups = {
    {1001, {1001,     8048,     8059,  8038,  8001, 8002, 8003,     8004,     8005,     8006,
            8021,     10004101, 2011,  2002,  2065, 7055, 10002102, 10002103, 10002104, 10002105,
            10002106, 10004102, 10405, 13001, 2091, 8063, 2001,     2002,     8019}},
    {1002, {12001, 12002, 12003, {12051, 12057}}},
    {1003, {3001, 4001, 4010}},
    {1004, {8054, 2003}},
    {1005, {2055, 8012, 8022, 2133}},
    {1006, {13002}},
    {1007, {{3001, 3017}, 3101, 3102, {4002, 4008}, 4011, 4012, 4013, 4101, 4102, 2063, 2064}},
    {1008, {2059, 6012, 2087, 2088, 2062, 2089}},
    {1009, {1009}},
    {1010, {2109, 2110, 2111, 2112, 2123, 2135}},
    {1101, {10002201}},
    {1102,
     {{2004, 2031}, 2033, 2035, 2037, 2043, 2045, 2047, 2049, 2051, 2068, 2073, 2078, 2067, 8045, 8047, 8065, 8067,
      8069,         8071, 8073, 8075, 8077, 8078, 8080, 8081, 8008, 8009, 8013, 8015, 8023, 8017, 8084, 8082}},
    {1103, {8039, 8055}},
    {1104, {8050, 1102, 8044, 1103, 8052, 8046, 8064, 8066, 8068, 8072, 8074,
            8076, 8079, 8053, 8007, 8014, 8016, 8018, 8024, 8085, 8062, 10005301}},
    {1105, {10002301, 10017302}},
    {1106, {10004201}},
    {1107, {10004202}},
    {1108, {10002302}},
    {1109, {2097}},
    {1110, {2102, 2103}},
    {1111, {2101, 2066, 6006, 6005, 6015, 6016}},
    {1112, {8083}},
    {1113, {8089}},
    {1201, {14081}},
    {1202, {14082}},
    {1203, {14083}},
    {1204, {14084}},
    {1205, {14085}},
    {1206, {14086}},
    {1209, {14099}},
    {1901, {8011}},
    {1902, {8088}},
};

// What this library adds: out of memory anywhere, and a greeting's garbled or unknown answer.
const std::map<uint32_t, uint32_t> kAdded = {
    {8091, 1010},     {10003002, 1007}, {10003003, 1007}, {10003004, 1007}, {10003005, 1007},
    {10009002, 1007}, {10009003, 1007}, {10009004, 1007}, {10009005, 1007},
};

/// Each code of the table, in the first group that holds it, and the library's own.
std::map<uint32_t, uint32_t> Expected() {
    std::map<uint32_t, uint32_t> groupOf = kAdded;
    for (const Row& row : kGroups) {
        for (const Members& members : row.members) {
            for (uint32_t code = members.first; code <= members.last; ++code) groupOf.try_emplace(code, row.group);
        }
    }
    return groupOf;
}

TEST(ErrorGroups, GiveEachCodeTheFirstGroupThatHoldsIt) {
    for (const auto& [code, group] : Expected()) {
        EXPECT_EQ(setLastError(code), group) << "code " << code;
        EXPECT_EQ(LastError(), code);
    }
    EXPECT_EQ(setLastError(3001), ZR5_ERROR_CONNECT);
    EXPECT_EQ(setLastError(2011), ZR5_ERROR_INVALID_ARGUMENT);
}

TEST(ErrorGroups, PutEveryOtherCodeInTheLastGroup) {
    const std::map<uint32_t, uint32_t> expected = Expected();
    // The library's own numbers, and the refusals of the base unit's commands.
    for (const auto& [first, last] : {std::pair<uint32_t, uint32_t>{1, 20000}, {10000000, 10030000}}) {
        for (uint32_t code = first; code <= last; ++code) {
            if (expected.contains(code)) continue;
            ASSERT_EQ(setLastError(code), ZR5_ERROR_OTHER) << "code " << code;
            ASSERT_EQ(LastError(), code);
        }
    }
    EXPECT_EQ(setLastError(kOk), ZR5_OK);
    EXPECT_EQ(LastError(), kOk);
}

}  // namespace
