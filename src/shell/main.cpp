#include <cstdio>

int main() {
    std::puts("zarnik: the planner is being built.");
    return 0;
}
