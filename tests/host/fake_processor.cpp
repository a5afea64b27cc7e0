/*
 * Free functions behind the ProcessorPort, each forwarding to FakeProcessor::current, which port()
 * sets, so only the fake ported last answers. query logs every leaf asked and hands out queued
 * answers before fixed ones, or zeroed registers when neither exists. read_counter moves the
 * counter and the time-stamp counter together.
 */
#include "fake_processor.h"

FakeProcessor* FakeProcessor::current = nullptr;

namespace {

bool available() { return FakeProcessor::current->has_cpuid; }

void query(std::uint32_t leaf, CpuidRegisters* out) {
    FakeProcessor& p = *FakeProcessor::current;
    p.asked.push_back(leaf);
    auto seq = p.sequences.find(leaf);
    // A queue is drained front first; once it is empty, the leaf's fixed answer applies.
    if (seq != p.sequences.end() && !seq->second.empty()) {
        *out = seq->second.front();
        seq->second.erase(seq->second.begin());
        return;
    }
    auto it = p.leaves.find(leaf);
    *out = it != p.leaves.end() ? it->second : CpuidRegisters{};
}

std::uint64_t read_tsc() { return FakeProcessor::current->tsc; }
void sleep_ms(std::uint32_t) {}

bool read_frequency(std::int64_t* out) {
    *out = FakeProcessor::current->frequency;
    return FakeProcessor::current->frequency_ok;
}

bool read_counter(std::int64_t* out) {
    FakeProcessor& p = *FakeProcessor::current;
    // Zero fails, a positive count falls by one per read, and a negative one never fails.
    if (p.counter_reads_before_failure == 0) return false;
    if (p.counter_reads_before_failure > 0) --p.counter_reads_before_failure;
    p.counter += p.counter_step;
    // The TSC gains tsc_per_counter_tick for each counter unit: a step of 1000 at 3 per tick adds
    // 3000.
    p.tsc += p.tsc_per_counter_tick * static_cast<std::uint64_t>(p.counter_step);
    *out = p.counter;
    return true;
}

}  // namespace

ProcessorPort FakeProcessor::port() {
    current = this;
    return ProcessorPort{available, query, read_tsc, sleep_ms, read_frequency, read_counter};
}
