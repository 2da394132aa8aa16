// Fontconfig keeps its configuration for the life of the process (the solver overlay makes a font).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
