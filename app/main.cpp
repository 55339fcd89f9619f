#include <cstdio>
int main() { std::puts("scene: none"); return 0; }
