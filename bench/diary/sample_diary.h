#pragma once

// Diary entries as a runner fills them in, every text field used, for the diary benchmarks.

#include <cstdint>

#include "diary/diary.h"

inline DiaryRecord sample_entry(double day) {
    DiaryRecord record;
    record.day = day;
    record.distance = static_cast<std::int16_t>(5 + static_cast<std::int64_t>(day) % 20);
    record.texts = {"1",
                    "2",
                    "3",
                    "0",
                    "55",
                    "long",
                    "good",
                    "old pair",
                    "round the lake",
                    "140",
                    "70",
                    "7",
                    "30",
                    "windy",
                    "knee fine",
                    "more hills next week"};
    return record;
}

// Adds an entry for each of the days from first_day on, in one change, as fast as the store
// takes them.
inline void add_sample_entries(Diary& diary, double first_day, std::int64_t entries) {
    StoreChange change(diary.store());
    for (std::int64_t i = 0; i < entries; ++i) {
        const double day = first_day + static_cast<double>(i);
        const RecordRef ref =
            diary.store().append_to_chain(diary_chain, to_store_record(sample_entry(day)));
        diary.store().insert_key(diary.index(), diary_key(day), ref);
    }
    change.commit();
}
