// Scope objects that write an operation's opening and closing lines to the image library's log.
#pragma once

#include "diagnostics/algoresult.h"
#include "diagnostics/log.h"
#include "diagnostics/stopwatch.h"

/// For an operation with a result: logs its start, and its result on the way out.
class ResultScope {
public:
    explicit ResultScope(const char* name) : name_(name) { Log_printf_("%s start\n", name_); }

    /// With the operation's arguments, which follow its name in the opening line.
    [[gnu::format(printf, 3, 4)]] ResultScope(const char* name, const char* format, ...);

    const char* Name() const { return name_; }
    double Seconds() const { return stopwatch_.Seconds(); }

    /// Logs the result and the time taken.
    AlgoResult Return(AlgoResult result) const {
        Log_printf_("%s -> %s (elapsed: %G(s))\n", name_, GetAlgoResultName(result), Seconds());
        return result;
    }

    /// Logs the result alone.
    AlgoResult ReturnUntimed(AlgoResult result) const {
        Log_printf_("%s -> %s\n", name_, GetAlgoResultName(result));
        return result;
    }

    /// Logs "OK" or "NG".
    bool ReturnOk(bool isOk) const {
        Log_printf_("%s -> %s\n", name_, OkOrNg(isOk));
        return isOk;
    }

private:
    const char* name_;
    Stopwatch stopwatch_;
};

/// Logs an operation's end and the time taken when the scope is left. For operations whose opening line is their own.
class ElapsedScope {
public:
    explicit ElapsedScope(const char* name) : name_(name) {}
    ElapsedScope(const ElapsedScope&) = delete;
    ElapsedScope& operator=(const ElapsedScope&) = delete;
    ~ElapsedScope() { Log_printf_("%s end (elapsed: %G(s))\n", name_, stopwatch_.Seconds()); }

    const char* Name() const { return name_; }

private:
    const char* name_;
    Stopwatch stopwatch_;
};

/// For a step that is not worth timing: logs its start and its end.
class StepScope {
public:
    explicit StepScope(const char* name) : name_(name) { Log_printf_("%s start\n", name_); }

    /// With the step's arguments, which follow its name in the opening line.
    [[gnu::format(printf, 3, 4)]] StepScope(const char* name, const char* format, ...);

    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
    ~StepScope() { Log_printf_("%s end\n", name_); }

private:
    const char* name_;
};

/// For an operation without a result: logs its start, and its end with the time taken.
class TraceScope : public ElapsedScope {
public:
    explicit TraceScope(const char* name) : ElapsedScope(name) { Log_printf_("%s start\n", name); }
};
