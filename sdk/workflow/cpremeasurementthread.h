// The step that scans a sheet, reads its QR code and finds its patches, all without a definition.
#pragma once

#include "workflow/cscanningthread.h"

class CPreMeasurementThread final : public CScanningThread {
public:
    CPreMeasurementThread(CQuillmarCore& core, FrameworkStatusBlock& statusBlock, BarcodeReceiver receiveBarcode)
        : CScanningThread("CPreMeasurementThread::thread", core, statusBlock, std::move(receiveBarcode)) {}

private:
    void thread() override;
    ErrorCode PreMeasure();
    ErrorCode FindPatches(const cv::Mat& scan, const char* qrImagePath);
    void StoreResult(uint32_t firstLine);
    PremeasureStatus FinalStatus(ErrorCode result);
};
