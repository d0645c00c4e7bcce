// What every process of the soak counts, in one block of shared memory that
// the clients inherit: requests, failures by request, round trips, and which
// mapping names each client is using at the moment.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace soak {

// The requests the clients make; each uses the mappings of its own name.
enum class Request : uint8_t {
    EnumPort,
    AddPort,
    PortOpen,
    PortClose,
    GetWatch,
    GetLog,
    GetPortInfo,
    GetPrnInfo,
    GetModel,
    StatusEvent,
    SetError,
    GetError,
    Suspend,
    Resume,
    SetMon,
    ManGetError,
    ManPrnInfo,
    GetBPrnInfo,
    Count
};
inline constexpr size_t kRequests = static_cast<size_t>(Request::Count);

// The request's name as the service's mappings spell it.
const char* RequestName(Request request);
// Whether the request carries a mapping, and so can meet another client's
// mapping of the same name.
bool UsesMappings(Request request);

// Round trips in buckets of 1 µs up to 1 ms, 10 µs up to 10 ms, 100 µs up
// to 100 ms and 1 ms up to 10 s; longer ones go to the last bucket.
inline constexpr size_t kLatencyBuckets = 1000 + 900 + 900 + 9900 + 1;
size_t LatencyBucket(uint64_t micros);
// The lower bound of a bucket, in µs.
uint64_t BucketMicros(size_t bucket);

inline constexpr size_t kMaxClients = 64;
inline constexpr size_t kErrorNotes = 16;
inline constexpr size_t kErrorNoteBytes = 120;

// One client process's place: the requests whose mappings it holds now.
struct ClientSlot {
    std::atomic<uint32_t> requestsHeld;  // one bit per Request
    std::atomic<uint32_t> inRequest;     // 1 between sending and reading the reply
};

struct Tally {
    std::atomic<uint64_t> answered[kRequests];    // every request that came back
    std::atomic<uint64_t> errors[kRequests];      // an answer no client should get
    std::atomic<uint64_t> collisions[kRequests];  // the same, while another client held the names
    std::atomic<uint64_t> latency[kLatencyBuckets];
    std::atomic<uint64_t> entered[kRequests];  // clients that began the request so far
    ClientSlot slots[kMaxClients];
    std::atomic<uint64_t> datagramsFlooded;
    // Printer information read, and how much of it said status 99 (no
    // communication with the printer), for network [0] and parallel [1] ports.
    std::atomic<uint64_t> statusRead[2];
    std::atomic<uint64_t> statusUnknown[2];
    // The first errors, described, for the report.
    std::atomic<uint32_t> notesTaken;
    char notes[kErrorNotes][kErrorNoteBytes];
};

// A zeroed tally in memory shared with the processes forked afterwards.
Tally* MapTally();

// Totals of a moment, to take differences between two of them.
struct TallySnapshot {
    uint64_t answered[kRequests];
    uint64_t errors[kRequests];
    uint64_t collisions[kRequests];
    uint64_t latency[kLatencyBuckets];
    uint64_t datagramsFlooded;
};
void Snapshot(const Tally& tally, TallySnapshot& snapshot);

uint64_t Sum(const uint64_t (&counts)[kRequests]);
// The round trip below which `fraction` of the requests between two
// snapshots fell, in µs; 0 when there were none.
uint64_t Percentile(const TallySnapshot& before, const TallySnapshot& after, double fraction);

}  // namespace soak
