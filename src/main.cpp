#include <cstdio>

int main() {
  std::puts("Zandrel 2: the game window is not there yet. This build holds the physics and the tests;");
  std::puts("see the \"Not yet\" list in README.md for what is still to come.");
  return 0;
}
