#pragma once

#include <filesystem>

#include "support/test_files.h"

// Runs a test in a fresh folder of its own as the current folder, where the planner writes the
// runner's files.
class InFreshFolder {
  public:
    InFreshFolder() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_folder.path());
    }
    ~InFreshFolder() { std::filesystem::current_path(m_previous); }
    InFreshFolder(const InFreshFolder&) = delete;
    InFreshFolder& operator=(const InFreshFolder&) = delete;

    const TempFolder& folder() const { return m_folder; }

  private:
    TempFolder m_folder;
    std::filesystem::path m_previous;
};
