#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// Where the designer's random choices come from: each call gives an independent draw, evenly
// spread over [0, 1).
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// The program's source: a standard 64-bit generator from a seed.
class SeededRandomSource final : public RandomSource {
  public:
    explicit SeededRandomSource(std::uint64_t seed) : m_engine(seed) {}
    double next() override;

  private:
    std::mt19937_64 m_engine;
};

// The seed given, else one the system draws, so that each design differs.
std::uint64_t given_or_drawn_seed(std::optional<std::uint64_t> seed);

// Gives the listed values in order and starts again after the last; 0.0 when the list is empty.
// Lets a test fix every choice of a design.
class ScriptedRandomSource final : public RandomSource {
  public:
    ScriptedRandomSource() = default;
    explicit ScriptedRandomSource(std::vector<double> values) : m_values(std::move(values)) {}
    double next() override;
    std::size_t draws() const { return m_draws; }

  private:
    std::vector<double> m_values;
    std::size_t m_draws = 0;
};
