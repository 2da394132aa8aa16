// Linked into every test suite. fontconfig keeps part of its parsed configuration for the life
// of the process where LeakSanitizer cannot see it; any suite that makes a font meets it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
