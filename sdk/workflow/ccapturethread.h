// The step that scans a sheet and reads its QR code, and leaves the patches to a recognition.
#pragma once

#include "workflow/cscanningthread.h"

class CCaptureThread final : public CScanningThread {
public:
    CCaptureThread(CQuillmarCore& core, FrameworkStatusBlock& statusBlock, BarcodeReceiver receiveBarcode)
        : CScanningThread("CCaptureThread::thread", core, statusBlock, std::move(receiveBarcode)) {}

private:
    void thread() override;
    ErrorCode Capture();
    ErrorCode FindBarcode(const char* qrImagePath);
    PremeasureStatus FinalStatus(ErrorCode result);
};
