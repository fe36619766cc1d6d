// The result of every operation on the instrument side.
#pragma once

#include <cstdint>

/// 0, or a number that names the place of the failure. Each layer defines its own range in its "errors" header; the
/// commands build theirs with CommandError.
using ErrorCode = uint32_t;

constexpr ErrorCode kOk = 0;
