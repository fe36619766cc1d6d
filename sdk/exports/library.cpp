#include "library.h"

#include <omp.h>

#include <cxxabi.h>
#include <opencv2/imgcodecs.hpp>

#include "core/recognition/barrier.h"
#include "diagnostics/nodestructor.h"
#include "imaging/parallelblocks.h"
#include "platform/process.h"

/// This library's handle, which the C++ runtime ties its static objects to.
extern "C" void* __dso_handle;  // NOLINT(bugprone-reserved-identifier): the runtime's own name for it

namespace {

/// Each call holds a share of the objects, so they outlast one that overlaps the unload.
class LibrarySlot {
public:
    std::shared_ptr<Library> Get() const {
        const std::scoped_lock lock(m_mutex);
        return m_library;
    }

    /// Only the first call acts.
    bool Halt() {
        std::call_once(m_haltOnce, [this] { m_isHalted = Get()->app.Halt(); });
        return m_isHalted;
    }

    void Unload() {
        if (!Halt()) return;  // the workflow thread still needs them
        std::shared_ptr<Library> last;
        const std::scoped_lock lock(m_mutex);
        last.swap(m_library);
    }

private:
    mutable std::mutex m_mutex;  // guards m_library
    std::shared_ptr<Library> m_library = std::make_shared<Library>();
    std::once_flag m_haltOnce;
    bool m_isHalted = false;
};

LibrarySlot& Slot() {
    static NoDestructor<LibrarySlot> slot;
    return slot.value;
}

const struct LoadAndUnload {
    LoadAndUnload() { Slot(); }
    ~LoadAndUnload() { Slot().Unload(); }
} gLoadAndUnload;

/// What the libraries beneath set up on first use. A worker must not do that at the last moment: at exit it would be
/// torn down under it, and during an unload it would wait for the loader, which waits for the worker.
void WakeDependencies() {
    cv::haveImageWriter(".png");
    ParallelFor(cv::Range(0, 2), [](const cv::Range&) {});
    // OpenMP's idle threads stay behind in its code.
    platform::KeepLibraryLoaded(reinterpret_cast<const void*>(&omp_get_max_threads));
}

}  // namespace

ErrorCode Guarded(const char* name, const std::function<ErrorCode(Library&)>& work) noexcept {
    const std::shared_ptr<Library> library = Slot().Get();
    if (!library) return kErrUnloaded;
    const auto call = [&] { return work(*library); };
    return RunBehindBarrier(name, kUnforeseenErrors, std::cref(call));
}

// Static objects are destroyed in the reverse order of their construction, so those that the host and the libraries
// have made since the load would go while our threads still use them. An exit handler runs before all that is older.
void HaltFirstAtExit() {
    static std::once_flag once;
    std::call_once(once, WakeDependencies);
    // Tied to this library like its static objects, so that an unload takes it off the list. ThreadSanitizer's
    // `std::atexit` is not tied, and would call it after the unload.
    abi::__cxa_atexit([](void*) { Slot().Halt(); }, nullptr, &__dso_handle);
}
