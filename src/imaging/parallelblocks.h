// Shares out work that allocates. Unlike an OpenMP loop, this lets an exception reach the caller.
#pragma once

#include <algorithm>
#include <opencv2/core/utility.hpp>

/// Calls `work` with consecutive ranges of at most `blockSize` that cover 0 to `count`, from several threads.
template <typename Work>
void ParallelForBlocks(int count, int blockSize, Work work) {
    cv::parallel_for_({0, (count + blockSize - 1) / blockSize}, [&](const cv::Range& blocks) {
        for (int i = blocks.start; i < blocks.end; ++i)
            work(cv::Range(i * blockSize, std::min((i + 1) * blockSize, count)));
    });
}
