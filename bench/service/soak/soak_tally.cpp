// The soak's shared counters, round-trip buckets and percentiles.
#include "bench/service/soak/soak_tally.h"

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <new>

namespace soak {
namespace {

// Keeps the tables and arithmetic behind the soak's shared counters. MapTally makes the one block
// that processes forked after it share; LatencyBucket picks the counter for a round trip and
// BucketMicros turns a bucket number back into time, both from kRanges. Snapshot copies the
// atomics into plain totals, and Percentile works on the difference between two such copies, so a
// figure covers only the stretch between them.
struct RequestInfo {
    const char* name;
    bool usesMappings;
};

// Indexed by the value of Request, so the rows must follow the order of the enum; a swapped or
// missing row still compiles but gives requests the wrong name or flag.
constexpr RequestInfo kRequestInfo[kRequests] = {
    {"enumport", true},   {"addport", true},      {"portopen", true},    {"portclose", false},
    {"getwatch", true},   {"getlog", true},       {"getportinfo", true}, {"getprninfo", true},
    {"getmodel", true},   {"statusevent", false}, {"seterror", false},   {"geterror", true},
    {"suspend", true},    {"resume", true},       {"setmon", true},      {"mangeterror", true},
    {"manprninfo", true}, {"getbprninfo", true},
};

// Where each range of buckets starts, in µs, and how wide its buckets are.
struct Range {
    uint64_t from;
    uint64_t width;
    size_t firstBucket;
};
// Each firstBucket is the one before it plus the buckets of that range: (10000 - 1000) / 10 = 900,
// so the third range starts at 1000 + 900 = 1900. A change here must also go into kLatencyBuckets.
constexpr Range kRanges[] = {
    {0, 1, 0},
    {1000, 10, 1000},
    {10000, 100, 1900},
    {100000, 1000, 2800},
};
constexpr uint64_t kLongest = 10'000'000;

}  // namespace

const char* RequestName(Request request) {
    return kRequestInfo[static_cast<size_t>(request)].name;
}

bool UsesMappings(Request request) {
    return kRequestInfo[static_cast<size_t>(request)].usesMappings;
}

// The last range whose start is not above the value wins: 2345 µs falls into the second, bucket
// 1000 + 1345 / 10 = 1134, and BucketMicros(1134) gives back 2340.
size_t LatencyBucket(uint64_t micros) {
    if (micros >= kLongest) {
        return kLatencyBuckets - 1;
    }
    const Range* range = &kRanges[0];
    for (const Range& r : kRanges) {
        if (micros >= r.from) {
            range = &r;
        }
    }
    return range->firstBucket + static_cast<size_t>((micros - range->from) / range->width);
}

uint64_t BucketMicros(size_t bucket) {
    if (bucket >= kLatencyBuckets - 1) {
        return kLongest;
    }
    const Range* range = &kRanges[0];
    for (const Range& r : kRanges) {
        if (bucket >= r.firstBucket) {
            range = &r;
        }
    }
    return range->from + (bucket - range->firstBucket) * range->width;
}

Tally* MapTally() {
    void* memory =
        mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    // Anonymous memory comes zeroed, which is every counter's start.
    return new (memory) Tally();
}

// Each counter is loaded on its own, so what clients count during the copy may show in one array
// and not yet in another.
void Snapshot(const Tally& tally, TallySnapshot& snapshot) {
    for (size_t r = 0; r < kRequests; ++r) {
        snapshot.answered[r] = tally.answered[r].load();
        snapshot.errors[r] = tally.errors[r].load();
        snapshot.collisions[r] = tally.collisions[r].load();
    }
    for (size_t b = 0; b < kLatencyBuckets; ++b) {
        snapshot.latency[b] = tally.latency[b].load();
    }
    snapshot.datagramsFlooded = tally.datagramsFlooded.load();
}

uint64_t Sum(const uint64_t (&counts)[kRequests]) {
    uint64_t sum = 0;
    for (uint64_t count : counts) {
        sum += count;
    }
    return sum;
}

// `before` must be the earlier snapshot, as the unsigned differences would wrap otherwise.
uint64_t Percentile(const TallySnapshot& before, const TallySnapshot& after, double fraction) {
    uint64_t total = 0;
    for (size_t b = 0; b < kLatencyBuckets; ++b) {
        total += after.latency[b] - before.latency[b];
    }
    if (total == 0) {
        return 0;
    }
    // Rounded up to a whole request: half of 5 requests is 2.5, so the bucket holding the third
    // one answers.
    const auto wanted = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(total)));
    uint64_t seen = 0;
    for (size_t b = 0; b < kLatencyBuckets; ++b) {
        seen += after.latency[b] - before.latency[b];
        if (seen >= wanted) {
            return BucketMicros(b);
        }
    }
    return kLongest;
}

}  // namespace soak
