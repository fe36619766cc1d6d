#include "core/recognition/barrier.h"

#include "core/cquillmarcore.h"

ErrorCode RunBehindBarrier(const char* where, const ExceptionErrors& errors,
                           const std::function<ErrorCode()>& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc& exception) {
        CQuillmarCore::ExceptionHandler(&exception, where);
        return errors.outOfMemory;
    } catch (const cv::Exception& exception) {
        CQuillmarCore::ExceptionHandler(exception, where);
        return errors.openCv;
    } catch (const std::exception& exception) {
        CQuillmarCore::ExceptionHandler(&exception, where);
        return errors.other;
    } catch (...) {
        CQuillmarCore::ExceptionHandler(nullptr, where);
        return errors.other;
    }
}
