// Shares out work over OpenCV's pool. Unlike an OpenMP loop, this lets an exception reach the caller.
#pragma once

#include <algorithm>
#include <opencv2/core/utility.hpp>

#if defined(__SANITIZE_THREAD__)
#define ZR5_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZR5_THREAD_SANITIZER 1
#endif
#endif

#ifdef ZR5_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

/// Calls `body` with shares of `range`, from several threads, and returns when all are done.
///
/// The pool hands the shares out and takes them back in code that ThreadSanitizer cannot see into, so under it each
/// share would seem to race with whatever the calling thread did before the loop and after it. Each race it reports
/// costs more than the last (it looks every one up in the list of all before), and a single picture gives millions,
/// so a recognition that takes a second would take many minutes. The two hand-overs are therefore told to it here;
/// the shares stay unordered among themselves, so a race between them is still found.
template <typename Body>
void ParallelFor(const cv::Range& range, const Body& body) {
    class Shares final : public cv::ParallelLoopBody {
    public:
        explicit Shares(const Body& body) : body_(body) {}

        void operator()(const cv::Range& share) const override {
#ifdef ZR5_THREAD_SANITIZER
            __tsan_acquire(&handedOut_);
            body_(share);
            __tsan_release(&handedBack_);
#else
            body_(share);
#endif
        }

        void HandOut() const {
#ifdef ZR5_THREAD_SANITIZER
            __tsan_release(&handedOut_);
#endif
        }

        void TakeBack() const {
#ifdef ZR5_THREAD_SANITIZER
            __tsan_acquire(&handedBack_);
#endif
        }

    private:
        const Body& body_;
        mutable char handedOut_ = 0;
        mutable char handedBack_ = 0;
    };

    const Shares shares(body);
    shares.HandOut();
    cv::parallel_for_(range, shares);
    shares.TakeBack();
}

/// Calls `work` with consecutive ranges of at most `blockSize` that cover 0 to `count`, from several threads.
template <typename Work>
void ParallelForBlocks(int count, int blockSize, Work work) {
    ParallelFor({0, (count + blockSize - 1) / blockSize}, [&](const cv::Range& blocks) {
        for (int i = blocks.start; i < blocks.end; ++i)
            work(cv::Range(i * blockSize, std::min((i + 1) * blockSize, count)));
    });
}
