// Under the leak checker: a window on a real X display makes SDL start the system's D-Bus
// library, which keeps a buffer for the life of the process. That one library's allocations are
// not ours to free; everything else still counts.
// The leak checker looks the function up by this reserved name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
