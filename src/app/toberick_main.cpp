// The game's program; its options are being written.
int main() { return 0; }
