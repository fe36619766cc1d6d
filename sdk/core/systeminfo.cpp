// The instrument's identity, put together from the base unit and the sensor head.

#include <algorithm>
#include <array>
#include <functional>

#include "core/cquillmarcore.h"
#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "link/linkerrors.h"
#include "protocol/bcd.h"

namespace {

constexpr std::string_view kProductName = "VORELT SANDRIK ZR-5";

void Assign(std::span<uint32_t, 3> triple, const std::array<uint32_t, 3>& values) {
    std::copy(values.begin(), values.end(), triple.begin());
}

std::array<uint32_t, 3> VersionOf(std::span<const uint8_t, 4> bcd) {
    return {FromBcd(bcd[0]), FromBcd(bcd[1]), FromBcd(bcd[2], bcd[3])};
}

std::array<uint32_t, 3> DateOf(std::span<const uint8_t, 4> bcd) {
    return {FromBcd(bcd[0], bcd[1]), FromBcd(bcd[2]), FromBcd(bcd[3])};
}

void DescribeBaseUnit(const JIG_FactoryData& factory, ZR5_SystemInfo& info) {
    const uint8_t* serial = factory.serialNumber;
    std::copy_n(factory.productCode, sizeof info.productCode, info.productCode);
    SetText(info.serialNumber, Format("%02x%02x%02x%02x", serial[0], serial[1], serial[2], serial[3]));
    std::copy_n(factory.macAddress, sizeof info.macAddress, info.macAddress);
}

void DescribeHead(const JIG_SensorUniqueValue& unique, ZR5_SystemInfo& info) {
    Assign(info.firstMeasurementDate, DateOf(unique.firstMeasurementDay));
    Assign(info.factoryCalibrationDate, DateOf(unique.factoryCalibrationDate));
    SetText(info.productName, kProductName);
}

/// Asks up to the first question that the unit leaves unanswered: each after it would wait as long again.
class Questions {
public:
    ErrorCode Ask(const std::function<ErrorCode()>& question) {
        if (m_unanswered != kOk) return m_unanswered;
        const ErrorCode result = question();
        if (result == kSocketErrors.replyTimeout || result == kUsbErrors.replyTimeout) m_unanswered = result;
        return result;
    }

private:
    ErrorCode m_unanswered = kOk;
};

void DumpText(const char* name, std::span<const char> field) {
    SDKLOG_printf("  %s: \"%s\"\n", name, TextOf(field).c_str());
}

}  // namespace

ErrorCode CQuillmarCore::GetSystemInfo(ZR5_SystemInfo& info) {
    constexpr const char* kName = "CQuillmarCore::GetSystemInfo";
    SDKLOG_printf("%s {\n", kName);
    info = {};
    Assign(info.sdkVersion, {ZR5_SDK_VERSION_MAJOR, ZR5_SDK_VERSION_MINOR, ZR5_SDK_VERSION_BUILD});

    Questions questions;
    JIG_Information information{};
    if (questions.Ask([&] { return GetInformation(information); }) == kOk)
        Assign(info.firmwareVersion, VersionOf(information.firmwareVersion));

    JIG_FactoryData factory{};
    if (questions.Ask([&] { return AccessFactoryData(factory, AccessMode::Read); }) == kOk)
        DescribeBaseUnit(factory, info);

    uint8_t sensorResult = 0;
    JIG_SensorUniqueValue unique{};
    const ErrorCode result = questions.Ask([&] { return Sensor_GetUniqueValue(sensorResult, unique); });
    if (result == kOk) DescribeHead(unique, info);

    DumpSystemInfo(info);
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

void CQuillmarCore::LogSystemInfo() {
    ZR5_SystemInfo info;
    GetSystemInfo(info);
}

void DumpSystemInfo(const ZR5_SystemInfo& info) {
    if (!SDKLOG_isOpen()) return;
    const auto& sdk = info.sdkVersion;
    const auto& firmware = info.firmwareVersion;
    const auto& mac = info.macAddress;
    const auto& calibrated = info.factoryCalibrationDate;
    const auto& firstUsed = info.firstMeasurementDate;
    SDKLOG_printf("ZR5_SystemInfo:\n");
    SDKLOG_printf("  sdkVersion: %u.%02u.%04u\n", sdk[0], sdk[1], sdk[2]);
    SDKLOG_printf("  firmwareVersion: %u.%02u.%04u\n", firmware[0], firmware[1], firmware[2]);
    DumpText("productName", info.productName);
    DumpText("productCode", info.productCode);
    DumpText("serialNumber", info.serialNumber);
    SDKLOG_printf("  macAddress: %02X-%02X-%02X-%02X-%02X-%02X\n", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    SDKLOG_printf("  factoryCalibrationDate: %u/%02u/%02u\n", calibrated[0], calibrated[1], calibrated[2]);
    SDKLOG_printf("  firstMeasurementDate: %u/%02u/%02u\n", firstUsed[0], firstUsed[1], firstUsed[2]);
}
