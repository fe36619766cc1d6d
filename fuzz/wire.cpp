// Bytes from the instrument: the fragments of a stream, the messages that they carry (replies of every command of the
// base unit and of the sensor head, and the notices), and the answers to a discovery.

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "link/creceivethread.h"
#include "link/discovery.h"
#include "link/fragmentstream.h"
#include "protocol/mechanismcommands.h"
#include "protocol/notices.h"
#include "protocol/passthrough.h"
#include "protocol/sensorcommands.h"
#include "protocol/systemcommands.h"

namespace {

/// Sends the bytes down a stream that then closes, and reads messages from it until it fails.
void ReadFragments(Bytes wire, CBuffer& buffer) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    // A write may take only part of what is left, so the view moves on by the count written. Empty
    // input skips the loop, and the reader then meets a stream that closes at once.
    for (Bytes rest = wire; !rest.empty();) {
        const ssize_t written = write(ends[1], rest.data(), rest.size());
        if (written <= 0) break;
        rest = rest.subspan(static_cast<size_t>(written));
    }
    // With the writing end closed, the reader gets the bytes still queued and then the end of the
    // stream, so the loop below cannot wait for more.
    close(ends[1]);
    // Only the writing end is closed by hand; the reading end is handed over to the descriptor
    // here.
    FragmentStream stream(platform::Channel::Adopt(platform::Descriptor(ends[0]), platform::Channel::Kind::Socket),
                          {.errors = kSocketErrors, .maxIdleWrites = 1});
    for (Message message; stream.Receive(message) == kOk;) CReceiveThread::Dispatch(message, buffer);
}

// Takes a reply as far as its record. The record type must be named in the call, since no argument
// reveals it.
template <typename Command, typename Record>
void ReadReply(Command&& command, Bytes reply) {
    // The order matters: the result is asked for only after the reply was accepted, and the record
    // is read only when both are kOk.
    if (command.SetReply(reply) != kOk || command.GetResult() != kOk) return;
    Record record{};
    command.GetReplyData(record);
}

// For the commands from which nothing but a result is read.
template <typename Command>
void CheckReply(Command&& command, Bytes reply) {
    if (command.SetReply(reply) == kOk) command.GetResult();
}

// Offers the same bytes to each command. Every command is a fresh temporary with fixed arguments,
// so no reply affects the next and only the bytes vary.
void ReadBaseUnitReplies(Bytes reply) {
    ReadReply<CBaseCommand_0x0000, JIG_Information>(CBaseCommand_0x0000(), reply);
    ReadReply<CBaseCommand_0x0001, JIG_FactoryData>(CBaseCommand_0x0001(AccessMode::Read, {}), reply);
    ReadReply<CBaseCommand_0x0002, JIG_NetworkSetting>(CBaseCommand_0x0002(AccessMode::Read, {}), reply);
    ReadReply<CBaseCommand_0x0010, JIG_BaseUnitLog>(CBaseCommand_0x0010(0), reply);
    ReadReply<CBaseCommand_0x0011, JIG_Memory>(CBaseCommand_0x0011(JIG_Memory{}), reply);
    ReadReply<CBaseCommand_0x0104, JIG_Position>(CBaseCommand_0x0104(0), reply);
    ReadReply<CBaseCommand_0x0108, JIG_WhiteReference>(CBaseCommand_0x0108(), reply);
    CheckReply(CBaseCommand_0x0003("ZR5SDK"), reply);
    CheckReply(CBaseCommand_0x0006(SpeedRateMode::Finish), reply);
    CheckReply(CBaseCommand_0x0007(LockMode::Lock), reply);
    CheckReply(CBaseCommand_0x0016(), reply);
    CheckReply(CBaseCommand_0x0017(), reply);
    CheckReply(CBaseCommand_0x0100(), reply);
    CheckReply(CBaseCommand_0x0109(), reply);
}

/// The head's answer inside a reply of the base unit.
template <typename Command>
bool Answer(Command& command, Bytes reply) {
    // The carrier wraps the head's request. The bytes must first pass as its reply, and only what
    // it carried goes to the head's command, which the caller then reads.
    CBaseCommand_0x02xx carrier(command.MakeRequest());
    return carrier.SetReply(reply) == kOk && carrier.GetResult() == kOk && command.SetReply(carrier.GetReplyData());
}

void ReadSensorAnswers(Bytes reply) {
    if (CSensorCommand0x00 command; Answer(command, reply)) command.GetStatus();
    if (CSensorCommand0x04 command(CSensorCommand0x04::kFirstPageMode); Answer(command, reply)) {
        // The count comes from the reply, so the cap bounds the allocation: a count of 0 gives an
        // empty vector, and one above kMaxSampleCount gives just kMaxSampleCount entries.
        std::vector<uint32_t> samples(std::min<size_t>(command.GetCount(), CSensorCommand0x04::kMaxSampleCount));
        command.GetData(samples);
    }
    if (CSensorCommand0x05 command(0, {}); Answer(command, reply)) {
        std::array<float, ZR5_RECORD_LENGTH> values{};
        command.GetData(values);
    }
    if (CSensorCommand0x06 command; Answer(command, reply)) {
        JIG_SensorFactoryData data{};
        command.CopyFactoryDataBlock(data);
    }
    if (CSensorCommand0x08 command(SupportDataMode::Read, ""); Answer(command, reply)) {
        std::array<char, JIG_SUPPORT_DATA_SIZE> text{};
        command.GetSupportData(text);
    }
    if (CSensorCommand0x0C command(0, 0); Answer(command, reply)) {
        std::array<uint8_t, 64> data{};
        command.GetData(data);
    }
    if (CSensorCommand0x10 command(0); Answer(command, reply)) {
        std::array<uint8_t, JIG_LOG_SIZE> log{};
        command.GetLogData(log);
    }
    if (CSensorCommand0x16 command; Answer(command, reply)) command.GetUniqueValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Later inputs get the same buffer, which is not reset here between them.
    static CBuffer buffer;  // as large as the longest scan, so it lasts like that of a connection
    const Bytes bytes(data, size);
    ReadFragments(bytes, buffer);
    // The whole input also goes in as one message, so that it reaches the dispatch even when it
    // does not form valid fragments.
    CReceiveThread::Dispatch(bytes, buffer);
    ReadBaseUnitReplies(bytes);
    ReadSensorAnswers(bytes);
    ReadDiscoveryAnswer(bytes);
    return 0;
}
