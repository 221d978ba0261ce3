#pragma once

class Clock;
class MemoryGauge;
class Printer;
class RandomSource;
class RecordStoreOpener;

// What the planner needs from outside: today's date, random draws for the designer, the system
// printer, the free working memory and the opener of the runner's diary store. main() passes the
// system's own; tests pass fixed ones.
struct PlannerServices {
    const Clock& clock;
    RandomSource& random;
    Printer& printer;
    const MemoryGauge& memory; // free working memory in bytes
    const RecordStoreOpener& diary_store;
};
