// The factory and service functions for the base unit's settings, jobs, panel, memory and program.

#include "jigcall.h"
#include "protocol/systemcommands.h"
#include "workflow/panelimage.h"

namespace {

// The core reads into the record that it also writes from, so it gets a copy of one that is the caller's to keep.

ErrorCode SendFactoryData(const char* name, const JIG_FactoryData* data, AccessMode mode) {
    if (!AreGiven(data)) return missing::kFactoryDataIn;
    JIG_FactoryData copy = *data;
    return WithCore(name, [&](CQuillmarCore& core) { return core.AccessFactoryData(copy, mode); });
}

ErrorCode SendNetworkSetting(const char* name, const JIG_NetworkSetting* setting, AccessMode mode) {
    if (!AreGiven(setting)) return missing::kNetworkSettingIn;
    JIG_NetworkSetting copy = *setting;
    return WithCore(name, [&](CQuillmarCore& core) { return core.AccessNetworkSetting(copy, mode); });
}

}  // namespace

// ---- Settings ----

uint32_t JIG_GetInformation(JIG_Information* information) {
    if (!AreGiven(information)) return missing::kInformation;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.GetInformation(*information); });
}

uint32_t JIG_GetFactoryData(JIG_FactoryData* data) {
    if (!AreGiven(data)) return missing::kFactoryDataOut;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.AccessFactoryData(*data, AccessMode::Read); });
}

uint32_t JIG_SetFactoryData(const JIG_FactoryData* data) { return SendFactoryData(__func__, data, AccessMode::Write); }

uint32_t JIG_ErrFactoryData(const JIG_FactoryData* data) {
    return SendFactoryData(__func__, data, AccessMode::ErrorTest);
}

uint32_t JIG_GetNetworkSetting(JIG_NetworkSetting* setting) {
    if (!AreGiven(setting)) return missing::kNetworkSettingOut;
    return WithCore(__func__,
                    [&](CQuillmarCore& core) { return core.AccessNetworkSetting(*setting, AccessMode::Read); });
}

uint32_t JIG_SetNetworkSetting(const JIG_NetworkSetting* setting) {
    return SendNetworkSetting(__func__, setting, AccessMode::Write);
}

uint32_t JIG_ErrNetworkSetting(const JIG_NetworkSetting* setting) {
    return SendNetworkSetting(__func__, setting, AccessMode::ErrorTest);
}

uint32_t JIG_SetApplicationID(const char* id, const int32_t* nonZero, const uint32_t* /*unused*/) {
    if (!AreGiven(id) || ValueOr0(nonZero) == 0) return missing::kApplicationId;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return core.SetApplicationID(Leading(id, kApplicationIdSize), ConnectionRole::Application);
    });
}

uint32_t JIG_StartSpeedRate(uint32_t* value) {
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.SpeedRate(SpeedRateMode::Start, value); });
}

uint32_t JIG_FinishSpeedRate(uint32_t* value) {
    if (!AreGiven(value)) return missing::kSpeedRate;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.SpeedRate(SpeedRateMode::Finish, value); });
}

uint32_t JIG_ErrSpeedRate(uint32_t* value) {
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.SpeedRate(SpeedRateMode::ErrorTest, value); });
}

uint32_t JIG_LockDevice() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.LockDevice(LockMode::Lock); });
}

uint32_t JIG_UnLockDevice() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.LockDevice(LockMode::Unlock); });
}

uint32_t JIG_ErrLockDevice() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.LockDevice(LockMode::ErrorTest); });
}

uint32_t JIG_SetFirstStartupDate(const uint32_t* date) {
    if (!AreGiven(date)) return missing::kStartupDate;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.FirstStartupDate(StartupDateMode::Set, *date); });
}

uint32_t JIG_DeleteFirstStartupDate() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.FirstStartupDate(StartupDateMode::Delete); });
}

uint32_t JIG_ErrFirstStartupDate() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.FirstStartupDate(StartupDateMode::ErrorTest); });
}

uint32_t JIG_SetRepresentativeVersion(const uint32_t* version, const uint32_t* value) {
    if (!AreGiven(version, value)) return missing::kRepresentativeVersion;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.SetRepresentativeVersion(*version, *value); });
}

uint32_t JIG_InitializeFileSystem() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.InitializeFileSystem(); });
}

uint32_t JIG_InitializeMeasurementSheets() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.InitializeMeasurementSheets(); });
}

// ---- Jobs, panel and memory ----

uint32_t JIG_SetJobList(JIG_JobRequest* job) {
    if (!AreGiven(job)) return missing::kJobRequest;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.SetJobList(*job); });
}

uint32_t JIG_GetJobList(JIG_JobList* list) {
    if (!AreGiven(list)) return missing::kJobList;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        *list = core.Buffer().GetJobList();
        return kOk;
    });
}

uint32_t JIG_DisplayImage(uint32_t request, const ZR5_DisplayImage* panel) {
    const PanelRequest kind{request};
    if (kind == PanelRequest::MessageOnly) {
        return WithCore(__func__, [&](CQuillmarCore& core) {
            return core.DisplayImage(kind, panel != nullptr ? *panel : ZR5_DisplayImage{});
        });
    }
    if (!AreGiven(panel)) return missing::kPanel;
    // Taken as the host's panels are, so that no more is read than the record holds.
    return WithCore(__func__, [&](CQuillmarCore& core) {
        const std::optional<PanelImage> image = PanelImage::FromHost(*panel);
        if (!image) return missing::kPanel;
        return core.DisplayImage(kind, image->Over(PanelImage::BuiltIn(kind)).Record());
    });
}

uint32_t JIG_GetBaseUnitLog(const uint32_t* kind, JIG_BaseUnitLog* log) {
    if (!AreGiven(kind, log)) return missing::kBaseUnitLog;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.GetBaseUnitLog(*kind, *log); });
}

uint32_t JIG_ReadMemory(JIG_Memory* memory) {
    if (!AreGiven(memory)) return missing::kMemoryToRead;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.ReadMemory(*memory); });
}

uint32_t JIG_WriteMemory(const JIG_Memory* memory) {
    if (!AreGiven(memory)) return missing::kMemoryToWrite;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.WriteMemory(*memory); });
}

uint32_t JIG_ControlIOPort(JIG_IOPort* port) {
    if (!AreGiven(port)) return missing::kIoPort;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.ControlIOPort(*port); });
}

// ---- The program ----

uint32_t JIG_UpdateProgram(const uint32_t* parameter) {
    if (!AreGiven(parameter)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.UpdateProgram(ProgramMode::Update, *parameter); });
}

uint32_t JIG_RebootProgram() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.UpdateProgram(ProgramMode::Reboot); });
}

uint32_t JIG_NoticeProgramCode(const uint8_t* program, uint32_t size) {
    if (!AreGiven(program) || size == 0) return missing::kProgram;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.NoticeProgramCode({program, size}); });
}

uint32_t JIG_NoticeProgramCodeInit(const uint8_t* program, uint32_t size) {
    if (!AreGiven(program) || size == 0) return missing::kProgram;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.NoticeProgramCodeInit(size); });
}

uint32_t JIG_NoticeProgramCodeExec(const uint8_t* program, const uint32_t* size) {
    if (!AreGiven(program, size)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.NoticeProgramCodeExec({program, *size}); });
}
