#pragma once

// What the diary's tests share: days of a March to put runs on, and the diary "ABc.dba" opened
// in a folder of the test's own, which is the current folder while the test runs (the planner
// keeps the runner's files there).

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "calc/calendar.h"
#include "diary/diary.h"
#include "diary/sqlite_record_store.h"
#include "store/fact_database.h"
#include "support/test_files.h"

inline double march(int day) {
    return *day_number(1992, 3, day);
}

class OpenDiaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::current_path(folder.path());
        diary = open_diary(db, opener, "ABc");
    }
    void TearDown() override {
        if (diary)
            close_diary(*diary);
        std::filesystem::current_path(start_folder);
    }

    void save(const DiaryRecord& record) { save_entry(*diary, record.day, record); }

    std::filesystem::path start_folder = std::filesystem::current_path();
    TempFolder folder;
    FactDatabase db;
    SqliteStoreOpener opener;
    std::unique_ptr<Diary> diary;
};
