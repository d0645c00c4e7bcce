// Open, close, status and information reads of the parallel channel.
#include "service/printer/parallel/parallel_channel.h"

#include <algorithm>
#include <cstring>

#include "service/printer/parallel/parallel_device_id.h"
#include "service/printer/parallel/parallel_parser.h"
#include "service/printer/status/status_ops.h"

namespace {

constexpr char kDefaultPort[] = "LPT1";
constexpr uint32_t kConditionNoAnswer = 5;  // port condition that fails a status read

enum class ParseMode : uint8_t {
    StatusRead,  // nothing received: ask the port condition (5 fails)
    InfoRead,    // nothing received: not complete yet
};

void CopyText(char* destination, size_t size, const char* text, size_t textSize) {
    if (destination == nullptr || size == 0) {
        return;
    }
    size_t length = std::min(strnlen(text, textSize), size - 1);
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

// Closes and reopens the library channel for the remembered port. A failed
// open leaves no handle, so that the channel can still be closed later.
bool Reopen(ParallelChannel& channel) {
    if (channel.handle != 0) {
        if (channel.imports->close()(channel.handle) == 0) {
            return false;
        }
        channel.handle = 0;
    }
    channel.handle = channel.imports->open()(0, 0, channel.portName);
    return channel.handle != 0;
}

// Reopens and reads into the free tail of the current port's replyBuffer.
bool ReadReplies(ParallelChannel& channel) {
    if (!Reopen(channel)) {
        return false;
    }
    ParallelConversation& talk = ParallelCurrent(channel);
    // A full buffer that still held no complete reply set never will:
    // start over rather than wait on it for ever.
    if (talk.replyLength == ParallelChannel::kBufferSize) {
        talk.replyLength = 0;
    }
    uint32_t capacity = ParallelChannel::kBufferSize - talk.replyLength;
    uint32_t count = 0;
    if (channel.imports->read()(channel.handle, talk.replyBuffer + talk.replyLength, capacity,
                                &count) == 0 ||
        count > capacity) {
        return false;
    }
    talk.replyLength += count;
    return true;
}

// Reads the device ID on the current library channel and decodes it; true
// when it holds all six keys. A length beyond the buffer, as a faulty
// library might report it, is cut to the buffer.
bool ReadDeviceId(ParallelChannel& channel) {
    if (channel.imports->deviceId()(channel.handle, channel.deviceId, ParallelChannel::kBufferSize,
                                    &channel.deviceIdLength) == 0) {
        return false;
    }
    channel.deviceIdLength = std::min(channel.deviceIdLength, ParallelChannel::kBufferSize);
    channel.deviceId[channel.deviceIdLength] = '\0';
    uint32_t keysFound = 0;
    const bool accepted = ParseDeviceId(channel.deviceId, channel.deviceIdLength,
                                        ParallelCurrent(channel).info, keysFound);
    channel.deviceIdLength = 0;
    return accepted;
}

// Parses what has been received: kParallelReadOk (set complete, buffer
// empty), kParallelReadBusy (not complete; replyPending 1, unconsumed bytes
// kept) or, in a status read with nothing received, kParallelReadFailed
// when the port condition reports no answer.
int ParseReceived(ParallelChannel& channel, ParseMode mode) {
    ParallelConversation& talk = ParallelCurrent(channel);
    if (talk.replyLength == 0 && mode == ParseMode::StatusRead) {
        talk.replyPending = 0;
        return channel.imports->condition()() == kConditionNoAnswer ? kParallelReadFailed
                                                                    : kParallelReadOk;
    }
    const bool complete = ParseReplies(talk.replyBuffer, talk.replyLength, talk.info);
    talk.replyPending = complete ? 0 : 1;
    return complete ? kParallelReadOk : kParallelReadBusy;
}

// Sends the query command unless a reply set is still coming in. 1 when
// sent or pending, 0 when the device ID is refused; sentFlag gets the low
// byte of the write's result.
int SendQuery(ParallelChannel& channel, uint8_t& sentFlag) {
    if (ParallelCurrent(channel).replyPending == 1) {
        return 1;
    }
    if (!Reopen(channel) || !ReadDeviceId(channel)) {
        sentFlag = 0;
        return 0;
    }
    std::memcpy(channel.workBuffer, kParallelQueryCommand.data(), kParallelQueryCommand.size());
    uint32_t written = 0;
    sentFlag = static_cast<uint8_t>(channel.imports->write()(
        channel.handle, channel.workBuffer, kParallelQueryCommand.size(), &written));
    return 1;
}

void CopyStatus(const PrinterStatus& from, PrinterStatus& to) {
    to.status = from.status;
    to.subStatus = from.subStatus;
    to.paperSource = from.paperSource;
    to.statusListCount = from.statusListCount;
    std::memcpy(to.statusList, from.statusList, sizeof to.statusList);
}

// errorFlag from the status alone; readyFlag is left as it was.
void DeriveErrorFlag(PrinterStatus& info) {
    uint8_t ready = info.readyFlag;
    DeriveFlagsParallel(info);
    info.readyFlag = ready;
}

// A conversation for the port, with nothing received yet.
void StartConversation(ParallelConversation& talk, const char* portName) {
    talk.replyLength = 0;
    talk.replyPending = 0;
    ResetPrinterStatus(talk.info);
    CopyText(talk.portName, sizeof talk.portName, portName, ParallelChannel::kPortNameSize);
}

// The port's conversation; a port without one takes an unused one, or the
// one opened longest ago, started over.
uint32_t ConversationOf(ParallelChannel& channel, const char* portName) {
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < ParallelChannel::kConversations; ++i) {
        const ParallelConversation& talk = channel.conversations[i];
        if (std::strncmp(talk.portName, portName, sizeof talk.portName) == 0) {
            return i;
        }
        const ParallelConversation& best = channel.conversations[chosen];
        const bool unused = talk.portName[0] == '\0';
        const bool bestUnused = best.portName[0] == '\0';
        if (!bestUnused && (unused || talk.lastOpen < best.lastOpen)) {
            chosen = i;
        }
    }
    StartConversation(channel.conversations[chosen], portName);
    return chosen;
}

}  // namespace

void InitParallelChannel(ParallelChannel& channel, const LptBidiImports* imports) {
    std::memset(&channel, 0, sizeof channel);
    for (ParallelConversation& talk : channel.conversations) {
        ResetPrinterStatus(talk.info);
    }
    std::memcpy(channel.portName, kDefaultPort, sizeof kDefaultPort);
    StartConversation(channel.conversations[0], kDefaultPort);
    channel.imports = imports;
}

ParallelChannel& ServiceParallelChannel() {
    // Built in place: the channel is too large for a copy on the stack.
    struct ServiceChannel {
        ServiceChannel() { InitParallelChannel(channel, nullptr); }
        ParallelChannel channel;
    };
    static ServiceChannel service;
    return service.channel;
}

ParallelConversation& ParallelCurrent(ParallelChannel& channel) {
    return channel.conversations[channel.current];
}

const ParallelConversation& ParallelCurrent(const ParallelChannel& channel) {
    return channel.conversations[channel.current];
}

uint32_t ParallelOpen(ParallelChannel& channel, const char* portName) {
    if (channel.inUse != 0 || portName == nullptr) {
        return 0;
    }
    if (channel.imports == nullptr) {
        channel.imports = LptBidiImportTable();
        if (channel.imports == nullptr) {
            return 0;
        }
    }
    uint32_t handle = channel.imports->open()(0, 0, portName);
    if (handle == 0) {
        return 0;
    }
    channel.handle = handle;
    channel.inUse = 1;
    CopyText(channel.portName, sizeof channel.portName, portName, ParallelChannel::kPortNameSize);
    channel.current = ConversationOf(channel, channel.portName);
    ParallelCurrent(channel).lastOpen = ++channel.opens;
    return handle;
}

int ParallelClose(ParallelChannel& channel) {
    if (channel.handle != 0) {
        if (channel.imports->close()(channel.handle) == 0) {
            return 0;
        }
        channel.handle = 0;
    }
    channel.inUse = 0;
    return 1;
}

int ParallelStatusRead(ParallelChannel& channel, PrinterStatus& port, uint32_t fullRead) {
    PrinterStatus& info = ParallelCurrent(channel).info;
    if (channel.imports == nullptr) {
        return kParallelReadFailed;
    }
    channel.needDeviceId = fullRead;
    if (fullRead != 0) {
        if (!ReadDeviceId(channel)) {
            return kParallelReadFailed;
        }
        channel.needDeviceId = 0;
    }
    if (!ReadReplies(channel)) {
        return kParallelReadFailed;
    }
    int answer = ParseReceived(channel, ParseMode::StatusRead);
    if (answer != kParallelReadOk) {
        return answer;
    }
    CopyStatus(info, port);
    DeriveFlagsParallel(info);
    port.readyFlag = info.readyFlag;
    port.errorFlag = info.errorFlag;
    ApplyStatusLatch(info);
    port.status14Latch = info.status14Latch;
    return kParallelReadOk;
}

int ParallelInfoRead(ParallelChannel& channel, PrinterStatus& port) {
    PrinterStatus& info = ParallelCurrent(channel).info;
    if (channel.imports == nullptr) {
        return kParallelReadFailed;
    }
    if (SendQuery(channel, info.readyFlag) == 0) {
        return kParallelReadFailed;
    }
    int answer = kParallelReadOk;
    if (!ReadReplies(channel)) {
        info.errorFlag = 1;
        answer = kParallelReadFailed;
    } else {
        answer = ParseReceived(channel, ParseMode::InfoRead);
        if (answer == kParallelReadOk) {
            DeriveErrorFlag(info);
            if (info.readyFlag != 0) {
                port = info;
            } else {
                CopyStatus(info, port);
                info.readyFlag = info.subStatus == 0 ? 1 : 0;
            }
        }
    }
    if (info.errorFlag == 1) {
        info.readyFlag = 0;
    }
    port.errorFlag = info.errorFlag;
    port.readyFlag = info.readyFlag;
    return answer;
}

const ParallelConversation* ParallelConversationFor(const ParallelChannel& channel,
                                                    const char* portName) {
    for (const ParallelConversation& talk : channel.conversations) {
        if (talk.portName[0] != '\0' &&
            std::strncmp(talk.portName, portName, sizeof talk.portName) == 0) {
            return &talk;
        }
    }
    return nullptr;
}

int ParallelMakerCopy(const ParallelConversation& talk, char* destination, size_t size) {
    CopyText(destination, size, talk.info.maker, sizeof talk.info.maker);
    return 1;
}

int ParallelModelRead(const ParallelConversation& talk, char* destination, size_t size,
                      uint8_t& modelClass) {
    CopyText(destination, size, talk.info.modelName, sizeof talk.info.modelName);
    PrinterStatus probe{};
    std::memcpy(probe.modelName, talk.info.modelName, sizeof probe.modelName);
    SetSpecialModelClass(probe);
    modelClass = probe.modelClass;
    return modelClass != 255 ? 1 : 0;
}

int ParallelDescriptionRead(const ParallelConversation& talk, char* destination, size_t size) {
    CopyText(destination, size, talk.info.description, sizeof talk.info.description);
    return 1;
}
