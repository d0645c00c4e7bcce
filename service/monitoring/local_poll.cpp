// Polling a local port through the parallel-port query channel.
#include "service/monitoring/local_poll.h"

#include <cstring>
#include <string_view>

#include "platform/win32.h"
#include "service/monitoring/port_signals.h"
#include "service/ports/error_codes.h"
#include "service/printer/parallel/parallel_channel.h"
#include "service/printer/status/status_log.h"

namespace {

// Calls `read` while it answers busy, at most kMaxReadCalls times. A read
// still busy at the end shows the message box and counts as failed.
template <typename Read>
int read_until_done(Read read, bool& gaveUp) {
    int answer = read();
    // Counting starts at 1 because the first call is already made; with kMaxReadCalls at 11 the
    // loop adds at most 10.
    for (int calls = 1; answer == kParallelReadBusy && calls < kMaxReadCalls; ++calls) {
        answer = read();
    }
    // Both a refused read and an endless busy one return failed; gaveUp lets the callers tell them
    // apart and skip the copying after a busy one.
    gaveUp = answer == kParallelReadBusy;
    if (gaveUp) {
        MessageBoxA(0, kNotReceivedText, kNotReceivedCaption, MB_OK);
        return kParallelReadFailed;
    }
    return answer;
}

void copy_printer_identity(const ParallelChannel& channel, PrinterStatus& record) {
    const ParallelConversation& talk = ParallelCurrent(channel);
    ParallelMakerCopy(talk, record.maker, sizeof record.maker);
    // The description is read only when the model read succeeds.
    if (ParallelModelRead(talk, record.modelName, sizeof record.modelName, record.modelClass)) {
        ParallelDescriptionRead(talk, record.description, sizeof record.description);
    }
}

void forget_printer(PortContext& context) {
    // The next pass then starts as with a new printer: a full status read, and an information read
    // once the sub-status allows it.
    ResetPrinterInformation(context);
    context.needFullStatus = 1;
    context.needInfoRead = 1;
}

bool supported_maker(const PrinterStatus& record) {
    // strnlen keeps the length inside the array when the maker fills it without a zero byte. The
    // whole text must match, so a longer name that starts with the supported one is refused.
    return std::string_view(record.maker, strnlen(record.maker, sizeof record.maker)) ==
           kSupportedMaker;
}

// Step of the status read; false when the pass ends here.
bool status_read(ParallelChannel& channel, PortContext& context) {
    PrinterStatus& record = context.printerStatus;
    bool gaveUp = false;
    const int answer = read_until_done(
        [&] { return ParallelStatusRead(channel, record, context.needFullStatus); }, gaveUp);
    if (!gaveUp) {
        // Must come before CheckForChange, which sets needFullStatus to 0; in the other order the
        // identity would not be copied after a good full read.
        if (context.needFullStatus != 0) {
            copy_printer_identity(channel, record);
        }
        if (answer == kParallelReadOk) {
            CheckForChange(context);
        }
    }
    if (answer == kParallelReadFailed) {
        forget_printer(context);
        return false;
    }
    return true;
}

void information_read(PortTable& table, ParallelChannel& channel, PortContext& context) {
    PrinterStatus& record = context.printerStatus;
    // With a sub-status other than 0 the read is put off, not dropped: needInfoRead stays set for
    // a later pass.
    if (record.subStatus != 0 || context.needInfoRead == 0) {
        return;
    }
    bool gaveUp = false;
    int outcome = read_until_done([&] { return ParallelInfoRead(channel, record); }, gaveUp);
    if (!gaveUp) {
        if (outcome == kParallelReadOk) {
            // Cleared before CheckForChange, which may set it again. With status 1 it does, so the
            // information is read again on the next pass that allows it.
            context.needInfoRead = 0;
            CheckForChange(context);
        }
        copy_printer_identity(channel, record);
        if (supported_maker(record)) {
            ClearManualError(table, kManualNotSupportedMaker);
        } else {
            RecordManualError(table, kManualNotSupportedMaker);
            // Another maker turns even a good read into a failure, so the information just copied
            // is forgotten below.
            outcome = kParallelReadFailed;
        }
    }
    if (outcome == kParallelReadFailed) {
        forget_printer(context);
    }
}

}  // namespace

void CheckForChange(PortContext& context) {
    const PrinterStatus& record = context.printerStatus;
    // Compared before the last values are replaced below. If the sub-status goes from 0 to 5,
    // needInfoRead is set and 5 is remembered, so a second 5 does not count as a change.
    if (record.errorFlag != context.lastErrorFlag || record.subStatus != context.lastSubStatus ||
        record.paperSource != context.lastPaperSource || record.status == 1) {
        context.needInfoRead = 1;
    }
    context.lastStatus = record.status;
    context.lastSubStatus = record.subStatus;
    context.lastPaperSource = record.paperSource;
    context.lastErrorFlag = record.errorFlag;
    context.needFullStatus = 0;
}

void PollLocalPort(PortTable& table, PortContext& context) {
    // Taken before the reads, so the log test at the end covers a change from a failed pass as
    // well as from a good one.
    const uint32_t before = context.printerStatus.status;
    if (context.suspended != 0) {
        RecordError(table, 0, kErrSuspendedPoll);
        return;
    }
    ParallelChannel& channel = ServiceParallelChannel();
    context.bidiChannel = ParallelOpen(channel, context.portName);
    if (context.bidiChannel != 0) {
        if (status_read(channel, context)) {
            information_read(table, channel, context);
        }
        // Runs whether or not the reads succeeded; bidiChannel is nonzero only while a pass has
        // the channel open.
        ParallelClose(channel);
        context.bidiChannel = 0;
    }
    if (context.printerStatus.status != before) {
        LogStatusEntry(context.logSettings, context.printerStatus, nullptr);
    }
}
