#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include "support/AllocCounter.h"

namespace {

void* BulletAlloc(size_t size) {
    return bench::CountedMalloc(size);
}
void* DetourAlloc(size_t size, dtAllocHint) {
    return bench::CountedMalloc(size);
}
void* RecastAlloc(size_t size, rcAllocHint) {
    return bench::CountedMalloc(size);
}

} // namespace

int main(int argc, char** argv) {
    // The libraries allocate through the counter from the start, whatever benchmark runs first.
    btAlignedAllocSetCustom(BulletAlloc, bench::CountedFree);
    dtAllocSetCustom(DetourAlloc, bench::CountedFree);
    rcAllocSetCustom(RecastAlloc, bench::CountedFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
