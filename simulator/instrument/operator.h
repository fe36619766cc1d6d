// The person at a simulated instrument: puts sheets in its feeder as the unit takes them in, says when none is left,
// and may start at the panel the jobs that the host registers.
//
//     sim::Operator attendant(instrument, {.sheetCount = 3, .makeSheet = MakeSheet, .say = Print});
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "simulator/instrument/instrument.h"

namespace sim {

struct OperatorOptions {
    int sheetCount = 10;
    std::function<FedSheet(int number)> makeSheet;  ///< Numbered from 1. Called only as each is put in.

    /// Starts each job that the host registers as soon as the unit asks for a sheet, and puts in only the pages of
    /// jobs. Without it the operator fills the feeder as it empties, and starts no job.
    bool startsJobs = false;

    std::function<void(const std::string& line)> say = [](const std::string&) {};
};

class Operator {
public:
    /// Begins to attend at once. The instrument must outlive the operator.
    Operator(Instrument& instrument, OperatorOptions options);
    ~Operator();

    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

private:
    enum class Task { None, PutInSheet, StartJob, SayNoneIsLeft };

    void Attend();

    /// What the operator should do next. Called under the unit's lock.
    Task NextTask(const BaseUnit& unit);
    void Do(Task task);

    Instrument& instrument_;
    const OperatorOptions options_;
    std::atomic<bool> isStopping_ = false;
    int sheetsPutIn_ = 0;
    int pagesOwed_ = 0;  // of the job that was started last
    bool hasSaidNoneIsLeft_ = false;
    std::thread attendant_;
};

}  // namespace sim
