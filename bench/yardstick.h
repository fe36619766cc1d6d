// The units in which the benchmarks report. Speed is given in PNG writes, so that figures from different machines
// compare: one is the time that cv::imwrite takes, in the same run, to save the noisy scan of an A4 target.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <opencv2/core.hpp>

#include "simulator/sheet/scanner.h"

/// sim::A4Target(), fed with a skew of 1.5 degrees, and its scan.
const sim::Scanner& A4Scanner();
const cv::Mat& A4Scan();

double PngWriteSeconds();

/// Runs `work` for each of the benchmark's iterations. Reports the median time as "PNG_writes", and as "peak_MB" the
/// most memory that the process held meanwhile beyond what it held before. Returns the median time in seconds.
double MeasureInPngWrites(benchmark::State& state, const std::function<void()>& work);

/// The settings for a benchmark of a whole sheet: `BENCHMARK(Name)->Apply(WholeSheet);`
void WholeSheet(benchmark::internal::Benchmark* benchmark);
