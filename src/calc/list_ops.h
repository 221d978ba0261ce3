#pragma once

#include <algorithm>
#include <optional>
#include <vector>

// Positions are counted from 1.

template <class T> int list_length(const std::vector<T>& list) {
    return static_cast<int>(list.size());
}

// Absent when n lies outside the list.
template <class T> std::optional<T> list_nth(const std::vector<T>& list, int n) {
    if (n < 1 || n > list_length(list))
        return std::nullopt;
    return list[n - 1];
}

// Position of the first equal element; absent when it is missing.
template <class T> std::optional<int> list_index(const std::vector<T>& list, const T& element) {
    auto found = std::find(list.begin(), list.end(), element);
    if (found == list.end())
        return std::nullopt;
    return static_cast<int>(found - list.begin()) + 1;
}

template <class T> std::vector<T> list_append(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <class T> bool list_member(const T& element, const std::vector<T>& list) {
    return std::find(list.begin(), list.end(), element) != list.end();
}
