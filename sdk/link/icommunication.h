// The transport to the base unit.
#pragma once

#include <chrono>

#include "protocol/basecommand.h"
#include "protocol/systemcommands.h"

constexpr size_t kMaxMessageSize = 65535;
constexpr size_t kMaxRequestSize = 8192;

/// The port of a unit on the network, for the connection and for the discovery.
constexpr uint16_t kInstrumentPort = 49152;

/// The step in which the library looks for a reply or a change of status.
constexpr std::chrono::milliseconds kPollingStep{100};
constexpr std::chrono::milliseconds kReplyTimeout{30'000};

enum class Await { Reply, Nothing };

/// Opened once. Any thread may then send commands and close it; exchanges take turns.
class ICommunication {
public:
    virtual ~ICommunication() = default;

    /// Opens the channel and starts the thread that files whatever arrives in the data store. Blocks for a TCP
    /// connection, up to kReplyTimeout, and for a host name's look-up.
    virtual ErrorCode Open() = 0;

    /// Also ends an exchange that is waiting, as if its time had run out, and an Open under way on another thread,
    /// which then fails as not opened. It is for good: the channel is not opened again.
    virtual void Close() = 0;

    /// False before Open, after Close, and once the unit has hung up or been unplugged.
    virtual bool IsOpen() const = 0;

    /// Blocks until one whole message has arrived. For the receive thread alone.
    virtual ErrorCode Receive(Message& message) = 0;

    /// Writes one whole message. Only an exchange that has its turn may call it.
    virtual ErrorCode Send(Bytes message) = 0;

    /// Sends the command's request and hands it the reply. What the unit made of it is the command's GetResult.
    virtual ErrorCode SendCommand(IBaseCommand& command, Await await = Await::Reply,
                                  std::chrono::milliseconds timeout = kReplyTimeout) = 0;

    /// Sends the texts and the kPanelImageSize bytes of the picture. Fails when the unit refuses any block.
    virtual ErrorCode SendDisplayImage(PanelRequest request, const ZR5_DisplayImage& panel) = 0;

    /// Until this succeeds, the connection is still being made, and the first exchange that times out gives up on it:
    /// every later one fails at once with the same code. A silent unit then costs one time-out, and not one for each
    /// exchange of the connection. From now on a time-out costs only the exchange that it strikes. Fails with the
    /// ConnectingFailure when AbandonConnecting came first; the connection then stays unmade.
    virtual ErrorCode EndConnecting() = 0;

    /// Gives up the connection as a time-out would, and closes the channel, unless EndConnecting has already made it:
    /// then it does nothing. So whoever gives up a connection that another thread is making never breaks a made one.
    virtual void AbandonConnecting() = 0;

    /// The time-out that gave up on the connection being made, or kOk.
    virtual ErrorCode ConnectingFailure() const = 0;
};
