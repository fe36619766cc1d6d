// The host's functions for the connection, the errors and the jobs.

#include "diagnostics/sdklog.h"
#include "exportcall.h"
#include "link/discovery.h"
#include "protocol/systemcommands.h"
#include "zr5sdk/zr5.h"

namespace {

/// For the functions that log only their result.
uint32_t LogResult(const char* name, uint32_t result) {
    SDKLOG_printf("%s -> %d\n", name, result);
    return result;
}

}  // namespace

// ---- Before connecting ----

uint32_t ZR5_GetDeviceList(DeviceListEntry* list, uint32_t* count, const uint32_t* maxCount) {
    return ExportCall(__func__).Run([&](Library&) {
        if (!AreGiven(list, count) || !IsWithin(maxCount, 1, ZR5_DEVICE_MAX)) return kErrInvalidArgument;
        const Discovered found = DiscoverDevices({list, *maxCount});
        *count = found.count;
        return found.count > 0 ? kOk : found.error;
    });
}

uint32_t ZR5_RegisterDeviceEventHandler(ZR5_DeviceEventHandler handler) {
    const uint32_t result =
        Grouped(__func__, [&](Library& library) { return library.app.RegisterDeviceEventHandler(handler); });
    SDKLOG_printf("%s(%p) -> %d\n", __func__, reinterpret_cast<void*>(handler), result);
    return result;
}

uint32_t ZR5_RegisterDisplayImage(const ZR5_DisplayImage* insertSheet, const ZR5_DisplayImage* nextFromFeeder,
                                  const ZR5_DisplayImage* feeding) {
    return ExportCall(__func__).Run(
        [&](Library& library) { return library.app.RegisterDisplayImage(insertSheet, nextFromFeeder, feeding); });
}

// ---- The connection ----

uint32_t ZR5_Connect(const DeviceListEntry* device, const char* applicationID) {
    return ExportCall(__func__).Run([&](Library& library) {
        if (!AreGiven(device, applicationID)) return kErrInvalidArgument;
        HaltFirstAtExit();
        return library.app.Connect(*device, Leading(applicationID, kApplicationIdSize));
    });
}

uint32_t ZR5_TAConnect(const DeviceListEntry* device, const char* applicationID) {
    const auto connect = [&](Library& library) {
        if (!AreGiven(device, applicationID)) return kErrInvalidArgument;
        HaltFirstAtExit();
        const ErrorCode result = library.app.TAConnect(*device, Leading(applicationID, kApplicationIdSize));
        if (result == kOk && SDKLOG_isOpen()) library.core.LogSystemInfo();
        return result;
    };
    return LogResult(__func__, Grouped(__func__, connect));
}

uint32_t ZR5_Disconnect() {
    return LogResult(__func__, Grouped(__func__, [](Library& library) { return library.app.Disconnect(); }));
}

uint32_t ZR5_GetSystemInfo(ZR5_SystemInfo* info) {
    return ExportCall(__func__).Run([&](Library& library) {
        if (!AreGiven(info)) return kErrInvalidArgument;
        return library.app.IsConnected() ? library.core.GetSystemInfo(*info) : kOk;
    });
}

uint32_t ZR5_GetStatus(ZR5_Status* status) {
    return ExportCall(__func__).Run([&](Library& library) {
        if (!AreGiven(status)) return kErrInvalidArgument;
        if (!library.app.IsConnected()) return not_connected::kGetStatus;
        *status = library.app.GetStatus();
        return kOk;
    });
}

uint32_t ZR5_GetNetworkSetting(ZR5_NetworkSetting* setting) {
    return ExportCall(__func__).Run([&](Library& library) {
        if (!AreGiven(setting)) return kErrInvalidArgument;
        if (!library.app.IsConnected()) return not_connected::kGetNetworkSetting;
        JIG_NetworkSetting network{};
        if (const ErrorCode error = library.core.AccessNetworkSetting(network, AccessMode::Read)) return error;
        *setting = network.setting;
        return kOk;
    });
}

uint32_t ZR5_SetNetworkSetting(const ZR5_NetworkSetting* setting) {
    const auto set = [&](Library& library) {
        return AreGiven(setting) ? library.app.SetNetworkSetting(*setting) : kErrInvalidArgument;
    };
    return LogResult(__func__, Grouped(__func__, set));
}

// ---- Errors ----

uint32_t ZR5_GetLastError() { return LastError(); }

uint32_t ZR5_GetPremeasurementError(int32_t* sysErrorNo, const char** text) {
    return Guarded(
        __func__, [&](Library& library) -> ErrorCode { return library.core.GetPremeasurementError(sysErrorNo, text); });
}

// ---- Jobs ----

uint32_t ZR5_RegisterJob(uint32_t* jobID, const char* name, const uint32_t* pageCount, const ZR5_DisplayImage* pages) {
    return ExportCall(__func__).Run([&](Library& library) {
        if (!AreGiven(jobID, name) || !IsWithin(pageCount, 1, ZR5_PAGE_MAX)) return kErrInvalidArgument;
        return library.app.RegisterJob(*jobID, Leading(name, sizeof(JIG_JobRequest::name)), *pageCount, pages);
    });
}

uint32_t ZR5_DeleteJob(const uint32_t* jobID) {
    return ExportCall(__func__).Run([&](Library& library) {
        return IsWithin(jobID, 1, ZR5_JOB_MAX) ? library.app.DeleteJob(*jobID) : kErrInvalidArgument;
    });
}

uint32_t ZR5_GetJobList(ZR5_JobList* list) {
    return ExportCall(__func__).Run(
        [&](Library& library) { return AreGiven(list) ? library.app.GetJobList(*list) : kErrInvalidArgument; });
}
