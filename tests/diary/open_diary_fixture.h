#pragma once

// What the diary's tests share: days of a March to put runs on, and a folder of the test's own,
// which is the current folder while the test runs (the planner keeps the runner's files there),
// with or without the diary "ABc.dba" opened in it.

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

// A folder of the test's own as the current folder, with the fact database and the opener the
// diary is opened with.
class DiaryFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::current_path(folder.path()); }
    void TearDown() override { std::filesystem::current_path(start_folder); }

    std::filesystem::path start_folder = std::filesystem::current_path();
    TempFolder folder;
    FactDatabase db;
    SqliteStoreOpener opener;
};

// The same with the diary "ABc.dba" open.
class OpenDiaryTest : public DiaryFolderTest {
  protected:
    void SetUp() override {
        DiaryFolderTest::SetUp();
        diary = open_diary(db, opener, "ABc");
    }
    void TearDown() override {
        if (diary)
            close_diary(*diary);
        DiaryFolderTest::TearDown();
    }

    void save(const DiaryRecord& record) { save_entry(*diary, record.day, record); }

    std::unique_ptr<Diary> diary;
};
