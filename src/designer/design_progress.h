#pragma once

// Where the designer reports its progress; the program page shows it. The designer itself never
// draws.
class DesignProgress {
  public:
    virtual ~DesignProgress() = default;
    // The design starts on the week (weeks left to race day).
    virtual void designing_week(int week) = 0;
    // The design has ended; nothing is being designed any more.
    virtual void design_done() = 0;
};

// For designs nobody watches.
class SilentProgress final : public DesignProgress {
  public:
    void designing_week(int) override {}
    void design_done() override {}
};
