// The factory and service functions for the connection and the status, and those that need no instrument.

#include <algorithm>
#include <numeric>
#include <string_view>

#include "jigcall.h"

namespace {

ZR5_DeviceKind KindOfDevice(std::string_view name) {
    const auto holds = [&](std::string_view text) { return name.find(text) != std::string_view::npos; };
    return holds("/dev/cu.usbmodem") || !holds(".") ? ZR5_DEVICE_USB : ZR5_DEVICE_NETWORK;
}

LifePolling ToLifePolling(uint32_t on) { return on != 0 ? LifePolling::On : LifePolling::Off; }

}  // namespace

// ---- The connection and the status ----

uint32_t JIG_Connect(const char* name, uint32_t lifePolling) {
    if (!AreGiven(name)) return missing::kDeviceName;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        HaltFirstAtExit();
        return core.Connect(KindOfDevice(name), name, ToLifePolling(lifePolling));
    });
}

uint32_t JIG_Disconnect() {
    return WithCore(__func__, [](CQuillmarCore& core) { return core.Disconnect(); });
}

uint32_t JIG_SetLifePolling(uint32_t on) {
    return WithCore(__func__, [&](CQuillmarCore& core) {
        core.SetLifePolling(ToLifePolling(on));
        return core.IsConnected() ? kOk : kErrNoKeepAlive;
    });
}

uint32_t JIG_GetLifeStatus() {
    bool isAlive = false;
    WithCore(__func__, [&](CQuillmarCore& core) {
        isAlive = core.IsAlive();
        return kOk;
    });
    return isAlive;
}

uint32_t JIG_GetStatus(uint32_t words[8]) {
    if (!AreGiven(words)) return missing::kStatusWords;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        std::ranges::copy(core.Buffer().GetStatusWords().Words(), words);
        return kOk;
    });
}

uint32_t JIG_PollingStatus(uint32_t mecha, uint32_t mode, uint32_t seconds) {
    if (MechaWait{mode} > MechaWait::Until) return kErrUnknownWaitMode;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return core.PollingStatus(Mecha{mecha}, MechaWait{mode}, std::chrono::seconds(seconds));
    });
}

uint32_t JIG_ChangeSDKStatus(int32_t status) {
    return Guarded(__func__, [&](Library& library) { return library.app.SetSDKStatus(status); });
}

// ---- Without the instrument ----

uint32_t JIG_GetSDKVersion(uint32_t version[3]) {
    if (!AreGiven(version)) return missing::kSdkVersion;
    version[0] = ZR5_SDK_VERSION_MAJOR;
    version[1] = ZR5_SDK_VERSION_MINOR;
    version[2] = ZR5_SDK_VERSION_BUILD;
    return kOk;
}

uint32_t JIG_CalcCheckSum(const uint8_t* data, uint32_t length) {
    return ~std::accumulate(data, data + (data != nullptr ? length : 0), uint32_t{0});
}

uint32_t JIG_CalculateDeltaE2000(float* difference, const float lab1[3], const float lab2[3]) {
    if (!AreGiven(difference, lab1, lab2)) return missing::kColour;
    using Lab = std::span<const float, 3>;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return core.CalculateDeltaE2000(*difference, Lab(lab1, Lab::extent), Lab(lab2, Lab::extent));
    });
}

uint32_t JIG_ReadBarcodeData(ZR5_BarcodeData* barcode, const char* path) {
    if (!AreGiven(barcode, path)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) { return core.ReadBarcodeData(*barcode, path); });
}

uint32_t JIG_WriteBarcodeData(const char* path, const ZR5_BarcodeData* barcode, const uint32_t* errorLevel,
                              const uint32_t* magnification) {
    if (!AreGiven(path, barcode, errorLevel, magnification)) return kErrInvalidArgument;
    return WithCore(__func__, [&](CQuillmarCore& core) {
        return core.CreateBarcodeImage(path, *barcode, *errorLevel, *magnification);
    });
}
